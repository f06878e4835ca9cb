#pragma once
// The few facts of a PE image that the tools and their tests look at.
#include <cstdint>
#include <string>

namespace mirel::votsys {

struct PeInfo {
  std::uint16_t machine = 0;          // 0x14c for i386
  std::uint16_t characteristics = 0;  // 0x2000: DLL
  std::uint32_t symbol_table = 0;     // file offset of the COFF symbol table, 0 when none
  std::uint32_t symbol_count = 0;
  std::uint16_t optional_magic = 0;   // 0x10b: PE32
  std::uint16_t subsystem = 0;        // 2 windows, 3 console
  std::uint32_t image_base = 0;
};

inline constexpr std::uint16_t kSubsystemWindows = 2;
inline constexpr std::uint16_t kSubsystemConsole = 3;

// Reads the headers of a PE file; false when the file cannot be read or is no PE image.
bool ReadPeInfo(const std::string& path, PeInfo* info);

}  // namespace mirel::votsys
