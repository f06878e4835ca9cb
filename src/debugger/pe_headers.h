#pragma once
// The PE32 fields the debugger reads from an image file, and where a debuggee address or an RVA
// lies in the file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "debugger/byte_reader.h"

namespace mirel::debugger {

struct SectionHeader {
  std::string name;  // up to 8 characters
  uint32_t virtualAddress = 0;
  uint32_t sizeOfRawData = 0;
  uint32_t pointerToRawData = 0;
};

// The facts of one image (the executable, or a DLL), as the tables and lookups use them.
struct ImageInfo {
  uint32_t imageBase = 0;  // the base the image was linked for (ImageBase)
  uint32_t loadBase = 0;
  uint32_t codeBase = 0;  // load base + BaseOfCode
  uint32_t codeEnd = 0;   // code base + SizeOfCode
  uint32_t dataStart = 0; // load base + BaseOfData
  uint32_t dataEnd = 0;   // data start + initialised + uninitialised data
  uint32_t entryRva = 0;
  uint32_t sizeOfImage = 0;
  uint64_t fileSize = 0;
  bool console = false;   // Subsystem 3
  // The COFF symbol table as file offsets; numberOfSymbols 0 when there is none.
  uint32_t symbolTable = 0;
  uint32_t numberOfSymbols = 0;
  uint64_t stringTable = 0;  // symbol table + 18 x number of symbols
  uint32_t importRva = 0;
  uint32_t debugDirectoryRva = 0;
  uint32_t debugDirectorySize = 0;
  bool codeView = false;  // a CodeView debug-directory entry was parsed
  std::vector<SectionHeader> sections;

  bool HasCoffSymbols() const { return symbolTable != 0 && numberOfSymbols != 0; }
  // The section of a name (compared without regard to case), or null.
  const SectionHeader* SectionNamed(std::string_view name) const;
  // The section whose raw data holds rva, or null.
  const SectionHeader* SectionOfRva(uint32_t rva) const;
  // The file offset of rva through the section holding it.
  std::optional<uint64_t> FileOffsetOfRva(uint32_t rva) const;
};

// Why headers could not be read.
enum class HeaderFailure { None, Unrecognized, NoCoffSymbols };

// Reads the MZ and PE headers and the section table. A file without "MZ", or whose PE header
// lies outside it, is unrecognized.
HeaderFailure ReadPeHeaders(ByteSpan file, uint32_t loadBase, ImageInfo& info);

}  // namespace mirel::debugger
