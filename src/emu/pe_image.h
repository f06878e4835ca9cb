#pragma once
// A PE32 (i386) executable or DLL read from its file bytes: headers, sections, imports,
// exports and base relocations. Everything is checked against the file's size, so a damaged
// file gives an error text and never a read outside the bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mirel::emu {

struct PeSection {
  std::string name;
  uint32_t virtualAddress = 0;
  uint32_t virtualSize = 0;
  uint32_t rawOffset = 0;
  uint32_t rawSize = 0;
  uint32_t characteristics = 0;
};

struct PeImportEntry {
  std::string name;       // empty when imported by ordinal
  uint16_t ordinal = 0;   // ordinal, or the hint for a name
  bool byOrdinal = false;
  uint32_t iatRva = 0;    // the slot the loader fills
};

struct PeImportModule {
  std::string dll;
  std::vector<PeImportEntry> entries;
};

struct PeExport {
  std::string name;       // empty for an export by ordinal only
  uint32_t ordinal = 0;   // biased ordinal (as imports name it)
  uint32_t rva = 0;
  bool forwarded = false; // rva points at "dll.name" text inside the export directory
};

struct PeImage {
  uint16_t characteristics = 0;
  uint16_t subsystem = 0;
  uint32_t imageBase = 0;
  uint32_t entryRva = 0;
  uint32_t sizeOfImage = 0;
  uint32_t sizeOfHeaders = 0;
  uint32_t sectionAlignment = 0;
  uint32_t sizeOfStackReserve = 0;
  uint32_t pointerToSymbolTable = 0;
  uint32_t numberOfSymbols = 0;
  uint32_t tlsRva = 0;
  uint32_t tlsSize = 0;
  bool hasRelocations = false;        // a base relocation directory is present
  std::vector<uint32_t> relocations;  // RVAs of 32-bit fields to adjust
  std::vector<PeSection> sections;
  std::vector<PeImportModule> imports;
  std::string exportName;
  std::vector<PeExport> exports;

  bool IsDll() const { return (characteristics & 0x2000) != 0; }
};

// Reads the image; on failure error says what is wrong.
std::optional<PeImage> ParsePeImage(std::span<const uint8_t> file, std::string& error);

// Page protection (PAGE_*) for a section's characteristics.
uint32_t SectionProtection(uint32_t characteristics);

}  // namespace mirel::emu
