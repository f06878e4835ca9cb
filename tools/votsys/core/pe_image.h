#pragma once
// A whole PE32 image in memory: its headers, its section table (long names resolved through the
// COFF string table) and its COFF symbols, for the tools that read or amend a linked image.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::votsys {

struct PeSection {
  std::string name;
  std::uint32_t virtual_size = 0;
  std::uint32_t virtual_address = 0;  // an RVA
  std::uint32_t raw_size = 0;
  std::uint32_t raw_pointer = 0;
  std::size_t header_at = 0;  // file offset of its 40-byte header
};

struct CoffSymbol {
  std::string name;
  std::uint32_t value = 0;
  int section = 0;  // counted from 1; 0 undefined, negative absolute or debug
  std::uint8_t storage_class = 0;
  std::size_t at = 0;  // file offset of the 18-byte record
};

inline constexpr int kDebugDirectory = 6;

class PeImage {
 public:
  // Reads the file; returns "" or why it is no PE32 image this tool can use.
  std::string Load(const std::string& path);
  // Writes the bytes back; false when the file cannot be written.
  bool Save(const std::string& path) const;

  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  std::uint32_t image_base() const { return image_base_; }
  std::uint32_t base_of_code() const { return base_of_code_; }
  std::uint32_t section_alignment() const { return section_alignment_; }
  std::uint32_t timestamp() const { return timestamp_; }
  bool is_dll() const { return is_dll_; }

  const std::vector<PeSection>& sections() const { return sections_; }
  // The section named so (exact name), or nullptr.
  const PeSection* Find(std::string_view name) const;
  // The 1-based number of the section whose memory holds the RVA, 0 when none does.
  int SectionOfRva(std::uint32_t rva) const;
  // The bytes a section holds in the file (its virtual size, as far as the file has them).
  std::string_view Contents(const PeSection& section) const;

  // File offset of data directory entry i (RVA, then size).
  std::size_t DirectoryAt(int i) const { return directories_at_ + 8 * static_cast<std::size_t>(i); }

  std::uint32_t symbol_table() const { return symbol_table_; }
  std::vector<CoffSymbol> Symbols() const;

 private:
  bool Fits(std::size_t at, std::size_t size) const {
    return at <= bytes_.size() && size <= bytes_.size() - at;
  }
  std::string LongName(std::uint32_t offset) const;

  std::vector<std::uint8_t> bytes_;
  std::uint32_t image_base_ = 0;
  std::uint32_t base_of_code_ = 0;
  std::uint32_t section_alignment_ = 0;
  std::uint32_t timestamp_ = 0;
  bool is_dll_ = false;
  std::size_t directories_at_ = 0;
  std::uint32_t directory_count_ = 0;
  std::vector<PeSection> sections_;
  std::uint32_t symbol_table_ = 0;
  std::uint32_t symbol_count_ = 0;
};

}  // namespace mirel::votsys
