/*
 * Reads and writes 16- and 32-bit little-endian integers at a byte pointer, lowest byte first; the
 * caller must make sure all 2 or 4 bytes exist.
 */
#pragma once
// Little-endian fields of PE images and CodeView data.
#include <cstdint>

namespace mirel::votsys {

inline std::uint32_t Get16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

// E.g. the bytes 01 02 03 04 give 0x04030201.
inline std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

inline void Put16(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void Put32(std::uint8_t* p, std::uint32_t value) {
  Put16(p, value);
  Put16(p + 2, value >> 16);
}

}  // namespace mirel::votsys
