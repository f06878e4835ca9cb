/*
 * Reads only the first 4096 bytes of a file and takes a few COFF and optional-header fields from
 * them into PeInfo; headers lying beyond that are rejected.
 */
#include "votsys/core/pe_info.h"

#include "votsys/core/little_endian.h"

#include <fstream>
#include <vector>

namespace mirel::votsys {
namespace {

std::uint32_t Read16(const std::vector<unsigned char>& b, size_t at) { return Get16(&b[at]); }

std::uint32_t Read32(const std::vector<unsigned char>& b, size_t at) { return Get32(&b[at]); }

}  // namespace

bool ReadPeInfo(const std::string& path, PeInfo* info) {
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> head(4096);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A missing or short file leaves head shorter, so the size checks below reject it.
  head.resize(static_cast<size_t>(file.gcount()));
  if (head.size() < 0x40 || head[0] != 'M' || head[1] != 'Z') return false;
  size_t pe = Read32(head, 0x3c);
  // Signature, file header (20 bytes) and the optional header fields up to Subsystem.
  if (pe + 24 + 70 > head.size() || Read32(head, pe) != 0x00004550) return false;
  size_t coff = pe + 4;
  info->machine = static_cast<std::uint16_t>(Read16(head, coff));
  info->symbol_table = Read32(head, coff + 8);
  info->symbol_count = Read32(head, coff + 12);
  info->characteristics = static_cast<std::uint16_t>(Read16(head, coff + 18));
  size_t optional = coff + 20;
  info->optional_magic = static_cast<std::uint16_t>(Read16(head, optional));
  // The fields already written stay in info when the image is not PE32.
  if (info->optional_magic != 0x10b) return false;
  info->image_base = Read32(head, optional + 28);
  info->subsystem = static_cast<std::uint16_t>(Read16(head, optional + 68));
  return true;
}

}  // namespace mirel::votsys
