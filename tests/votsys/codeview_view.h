#pragma once
// Just enough of a CodeView walk to look at what votcv wrote: the debug directory, the
// subsections and their records as raw bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "votsys/core/little_endian.h"
#include "votsys/core/pe_image.h"

namespace mirel::votsys {

struct DebugEntry {
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  std::uint32_t rva = 0;
  std::uint32_t file_offset = 0;
};

struct CvSubsection {
  std::uint16_t type = 0;
  std::uint16_t module = 0;
  std::vector<std::uint8_t> bytes;
};

// A symbol or type record: its type or leaf, and the bytes after it.
struct CvRecord {
  std::uint16_t kind = 0;
  std::vector<std::uint8_t> data;
  std::size_t offset = 0;  // of the record in its subsection
  std::uint32_t U16(std::size_t at) const { return Get16(&data[at]); }
  std::uint32_t U32(std::size_t at) const { return Get32(&data[at]); }
  std::string Name(std::size_t at) const {
    return std::string(reinterpret_cast<const char*>(&data[at + 1]), data[at]);
  }
};

struct LineBlock {
  std::string file;
  std::uint32_t start = 0, end = 0;                           // code offsets
  std::vector<std::pair<std::uint32_t, std::uint16_t>> rows;  // code offset, line
};

class CodeViewView {
 public:
  // Reads the image's debug directory and CodeView area; "" or what is wrong with them.
  std::string Load(const std::string& path);

  PeImage image;
  std::uint32_t directory_rva = 0;
  std::vector<DebugEntry> entries;
  std::vector<std::uint8_t> area;  // the CodeView data
  std::vector<CvSubsection> subsections;

  std::uint32_t code_base() const { return image.image_base() + image.base_of_code(); }
  std::vector<const CvSubsection*> OfType(std::uint16_t type) const;
  // The records of a symbol subsection (0x125, 0x129, 0x134).
  static std::vector<CvRecord> Symbols(const CvSubsection& subsection);
  // The records of the global types; record i has index 0x1000 + i.
  std::vector<CvRecord> Types() const;
  // The line blocks of a source-module subsection, walked as the debugger reads them.
  static std::vector<LineBlock> Lines(const CvSubsection& subsection);
};

}  // namespace mirel::votsys
