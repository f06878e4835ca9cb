/*
 * Computes the 32-bit checksum that patch scripts record for their files, from a file's whole
 * contents.
 */
#include "diff/file_checksum.h"

#include "diff/text_lines.h"

namespace mirel {

std::uint32_t Checksum(std::string_view bytes) {
  std::uint32_t a = 0x90909090u, b = 0xEAEAEAEAu;
  for (char byte : bytes) {
    std::uint32_t c = static_cast<unsigned char>(byte);
    std::uint32_t carry = (a >> 27) & 1;
    a = (a << 1) ^ (c + carry);
    b += c << (c & 3);
  }
  // The low 16 bits of a are shifted up by 12, and bit 0 only records whether b is nonzero.
  return ((a & 0xFFFF) << 12) ^ (b != 0 ? 1 : 0);
}

std::uint32_t FileChecksum(const std::string& name) {
  std::optional<std::string> bytes = ReadFileBytes(name);
  return bytes ? Checksum(*bytes) : 0;
}

}  // namespace mirel
