/*
 * Loads a whole PE32 file into bytes_, checks its DOS, COFF and optional headers and keeps the
 * fields the tools use. It then decodes the section table, and the COFF symbol table on request.
 * Load checks offsets with Fits before reading them, and the accessors rely on those checks. Long
 * names of sections and symbols come from the string table that follows the symbols. Callers amend
 * bytes() in place and Save writes them back; the parsed fields change only when Load runs again.
 */
#include "votsys/core/pe_image.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "votsys/core/little_endian.h"

namespace mirel::votsys {
namespace {

constexpr std::size_t kSymbolSize = 18;
constexpr std::size_t kSectionHeaderSize = 40;

// The name ends at the first NUL or after size bytes, so an 8-byte name without a NUL keeps all 8.
std::string FixedName(const std::uint8_t* p, std::size_t size) {
  std::size_t n = 0;
  while (n < size && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

std::string PeImage::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot open " + path;
  bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // 0x40 bytes cover the DOS header, whose field at 0x3c holds the offset of the PE signature.
  if (!Fits(0, 0x40) || bytes_[0] != 'M' || bytes_[1] != 'Z') return path + " is no PE image";
  std::size_t pe = Get32(&bytes_[0x3c]);
  // 24 bytes are the 4-byte signature "PE\0\0" and the 20-byte COFF file header.
  if (!Fits(pe, 24) || Get32(&bytes_[pe]) != 0x00004550) return path + " is no PE image";
  const std::uint8_t* header = &bytes_[pe + 4];
  std::size_t section_count = Get16(header + 2);
  timestamp_ = Get32(header + 4);
  symbol_table_ = Get32(header + 8);
  symbol_count_ = Get32(header + 12);
  std::size_t optional_size = Get16(header + 16);
  is_dll_ = (Get16(header + 18) & 0x2000) != 0;
  std::size_t optional = pe + 24;
  // 0x10b marks PE32; 96 bytes are its fixed fields before the data directories.
  if (!Fits(optional, optional_size) || optional_size < 96 || Get16(&bytes_[optional]) != 0x10b)
    return path + " is no PE32 image";
  base_of_code_ = Get32(&bytes_[optional + 20]);
  image_base_ = Get32(&bytes_[optional + 28]);
  section_alignment_ = Get32(&bytes_[optional + 32]);
  directories_at_ = optional + 96;
  directory_count_ = Get32(&bytes_[optional + 92]);
  // The directory count must reach the debug entry, and the directories must fit in the optional
  // header.
  if (directory_count_ <= kDebugDirectory || optional_size < 96 + 8 * directory_count_)
    return path + " has no debug directory entry";
  // The symbols and the 4-byte size that opens the string table must lie within the file.
  if (symbol_table_ != 0 && !Fits(symbol_table_, kSymbolSize * symbol_count_ + 4))
    return path + " has a damaged symbol table";

  // The section table follows the optional header directly.
  std::size_t table = optional + optional_size;
  if (!Fits(table, kSectionHeaderSize * section_count))
    return path + " has a damaged section table";
  sections_.clear();
  for (std::size_t i = 0; i < section_count; ++i) {
    const std::uint8_t* s = &bytes_[table + kSectionHeaderSize * i];
    PeSection section;
    section.name = FixedName(s, 8);
    // "/123": a long name, kept in the string table behind the symbols.
    if (section.name.size() > 1 && section.name[0] == '/')
      section.name =
          LongName(static_cast<std::uint32_t>(std::strtoul(section.name.c_str() + 1, nullptr, 10)));
    section.virtual_size = Get32(s + 8);
    section.virtual_address = Get32(s + 12);
    section.raw_size = Get32(s + 16);
    section.raw_pointer = Get32(s + 20);
    section.header_at = table + kSectionHeaderSize * i;
    // A section's raw data is checked only when it has any.
    if (section.raw_size && !Fits(section.raw_pointer, section.raw_size))
      return path + " has a section beyond its end";
    sections_.push_back(section);
  }
  return "";
}

bool PeImage::Save(const std::string& path) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes_.data()),
             static_cast<std::streamsize>(bytes_.size()));
  return static_cast<bool>(file.flush());
}

std::string PeImage::LongName(std::uint32_t offset) const {
  // The string table starts right after the symbols; its first 4 bytes give its size including
  // themselves, and offsets count from its start.
  std::size_t strings = symbol_table_ + kSymbolSize * symbol_count_;
  if (symbol_table_ == 0 || !Fits(strings, 4)) return "";
  std::size_t size = Get32(&bytes_[strings]);
  if (offset >= size || !Fits(strings, size)) return "";
  return FixedName(&bytes_[strings + offset], size - offset);
}

const PeSection* PeImage::Find(std::string_view name) const {
  for (const auto& section : sections_)
    if (section.name == name) return &section;
  return nullptr;
}

int PeImage::SectionOfRva(std::uint32_t rva) const {
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const PeSection& s = sections_[i];
    // A zero virtual size falls back to the raw size; e.g. a first section at 0x1000 with size
    // 0x200 holds RVA 0x1100, giving 1.
    std::uint32_t size = s.virtual_size ? s.virtual_size : s.raw_size;
    if (rva >= s.virtual_address && rva - s.virtual_address < size) return static_cast<int>(i + 1);
  }
  return 0;
}

std::string_view PeImage::Contents(const PeSection& section) const {
  std::uint32_t size = section.virtual_size ? section.virtual_size : section.raw_size;
  // The size is clipped to the raw data, so a tail that exists only in memory is not read past the
  // file's bytes.
  if (size > section.raw_size) size = section.raw_size;
  if (size == 0) return {};
  return {reinterpret_cast<const char*>(&bytes_[section.raw_pointer]), size};
}

std::vector<CoffSymbol> PeImage::Symbols() const {
  std::vector<CoffSymbol> symbols;
  if (symbol_table_ == 0) return symbols;
  for (std::uint32_t i = 0; i < symbol_count_; ++i) {
    std::size_t at = symbol_table_ + kSymbolSize * i;
    const std::uint8_t* s = &bytes_[at];
    CoffSymbol symbol;
    // A zero first word means the next 4 bytes are an offset into the string table.
    symbol.name = Get32(s) == 0 ? LongName(Get32(s + 4)) : FixedName(s, 8);
    symbol.value = Get32(s + 8);
    // The cast to int16 makes 0xFFFF read as -1 (absolute) and 0xFFFE as -2 (debug).
    symbol.section = static_cast<std::int16_t>(Get16(s + 12));
    symbol.storage_class = s[16];
    symbol.at = at;
    symbols.push_back(symbol);
    // s[17] counts the auxiliary records after this symbol; skipping them keeps them from being
    // read as symbols.
    i += s[17];  // the auxiliary records
  }
  return symbols;
}

}  // namespace mirel::votsys
