/*
 * Reads the MZ stub, the PE and COFF headers, the PE32 optional header and the section table into
 * an ImageInfo. The lookups then map RVAs to sections and file offsets for the other readers.
 * ReadPeHeaders must run before any lookup, since the lookups only search the sections it stored.
 */
#include "debugger/pe_headers.h"

#include <strings.h>

namespace mirel::debugger {

namespace {
// Windows loads no more sections than this; it bounds the work on a damaged table.
constexpr uint32_t kMaxSections = 96;
// 248 bytes: the 4-byte signature, the 20-byte COFF header and the 224-byte PE32 optional header,
// after which the section headers begin.
constexpr uint32_t kSectionTable = 248;
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kCoffSymbolSize = 18;
}  // namespace

const SectionHeader* ImageInfo::SectionNamed(std::string_view name) const {
  // The lengths must match before the case-blind compare, so ".IDATA" matches ".idata" but
  // ".idata2" does not.
  for (const auto& s : sections)
    if (s.name.size() == name.size() && strncasecmp(s.name.data(), name.data(), name.size()) == 0)
      return &s;
  return nullptr;
}

const SectionHeader* ImageInfo::SectionOfRva(uint32_t rva) const {
  for (const auto& s : sections)
    if (rva >= s.virtualAddress && rva - s.virtualAddress < s.sizeOfRawData) return &s;
  return nullptr;
}

std::optional<uint64_t> ImageInfo::FileOffsetOfRva(uint32_t rva) const {
  const SectionHeader* s = SectionOfRva(rva);
  if (!s) return std::nullopt;
  // A section at RVA 0x1000 with raw data at 0x400 puts RVA 0x1234 at file offset 0x634.
  return uint64_t{s->pointerToRawData} + (rva - s->virtualAddress);
}

HeaderFailure ReadPeHeaders(ByteSpan file, uint32_t loadBase, ImageInfo& info) {
  // Reset first, so a failed read leaves defaults apart from fileSize and loadBase.
  info = ImageInfo{};
  info.fileSize = file.size();
  info.loadBase = loadBase;
  if (file.U8(0) != 'M' || file.U8(1) != 'Z') return HeaderFailure::Unrecognized;
  ByteSpan pe = file.From(file.U32(0x3C));
  if (!pe.Has(0, kSectionTable)) return HeaderFailure::Unrecognized;
  info.symbolTable = pe.U32(12);
  info.numberOfSymbols = pe.U32(16);
  // An image without COFF symbols stops here, leaving every later field at its default.
  if (!info.HasCoffSymbols()) return HeaderFailure::NoCoffSymbols;
  // The string table follows the 18-byte symbols: 10 symbols at 0x1000 put it at 0x10B4.
  info.stringTable = info.symbolTable + uint64_t{kCoffSymbolSize} * info.numberOfSymbols;
  info.imageBase = pe.U32(52);
  info.codeBase = loadBase + pe.U32(44);
  info.codeEnd = info.codeBase + pe.U32(28);
  info.dataStart = loadBase + pe.U32(48);
  info.dataEnd = info.dataStart + pe.U32(32) + pe.U32(36);
  info.entryRva = pe.U32(40);
  info.sizeOfImage = pe.U32(80);
  info.console = pe.U16(92) == 3;
  info.importRva = pe.U32(128);
  info.debugDirectoryRva = pe.U32(168);
  info.debugDirectorySize = pe.U32(172);
  // The section count is capped, and a header running past the file ends the loop early.
  const uint32_t sections = pe.U16(6) < kMaxSections ? pe.U16(6) : kMaxSections;
  for (uint32_t i = 0; i < sections; ++i) {
    ByteSpan h = pe.Sub(kSectionTable + i * kSectionHeaderSize, kSectionHeaderSize);
    if (h.empty()) break;
    SectionHeader s;
    ByteReader name(h);
    s.name = name.Characters(8);
    // A name shorter than 8 bytes is zero-padded and cut at its first zero; a full 8-byte name has
    // no terminator.
    s.name.resize(s.name.find('\0') == std::string::npos ? 8 : s.name.find('\0'));
    s.virtualAddress = h.U32(12);
    s.sizeOfRawData = h.U32(16);
    s.pointerToRawData = h.U32(20);
    info.sections.push_back(s);
  }
  return HeaderFailure::None;
}

}  // namespace mirel::debugger
