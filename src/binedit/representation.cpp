/*
 * Formats the binary editor's rows. Each representation has a table entry with its dialog name,
 * its width in bytes and one printf format per offset radix. FormatValues cuts a row's bytes into
 * values of that width, and FormatValue prints each one from its little-endian bytes. FormatOffset
 * and FormatChars supply the other two columns of a row.
 */
#include "binedit/representation.h"

#include <cstring>

#include "platform/paths.h"

namespace mirel {

namespace {
// Entries follow the order of the Representation enumerators, because Info indexes this table by
// the enumerator's value. A new representation needs its entry at the matching place and a larger
// kRepresentationCount.
const std::array<RepresentationInfo, kRepresentationCount> kInfo = {{
    {"Hexa", 1, "%02x ", "%02x "},
    {"8 bits decimal", 1, "%3u ", "%3u "},
    {"Unsigned short", 2, "%4X ", "%5u "},
    {"Signed short", 2, "%4X ", "%6d "},
    {"Unsigned long", 4, "%8X ", "%11lu"},
    {"Signed long", 4, "%8X ", "%11ld "},
    {"Bit inversed", 4, "%11lx ", "%11ld "},
    {"Float (32 bits)", 4, "%16e ", "%16e "},
    {"Double (64 bits)", 8, "%16e ", "%16e "},
}};

std::uint64_t LittleEndian(const unsigned char* p, int width) {
  std::uint64_t v = 0;
  // Starting from the last byte puts it in the high bits: bytes 34 12 with width 2 give 0x1234.
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
}  // namespace

const RepresentationInfo& Info(Representation r) { return kInfo[static_cast<int>(r)]; }

bool RepresentationByName(std::string_view name, Representation& out) {
  for (int i = 0; i < kRepresentationCount; ++i)
    if (EqualNoCase(kInfo[i].name, name)) {
      out = static_cast<Representation>(i);
      return true;
    }
  return false;
}

std::uint32_t ReverseBits(std::uint32_t v) {
  std::uint32_t out = 0;
  for (int i = 0; i < 32; ++i)
    if (v & (1u << i)) out |= 1u << (31 - i);
  return out;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string FormatValue(Representation r, bool hexRadix, const unsigned char* bytes) {
  const RepresentationInfo& info = Info(r);
  // The radix chosen for offsets also picks the radix of the values, through the entry's two
  // formats.
  const char* f = hexRadix ? info.hexFormat : info.decFormat;
  std::uint64_t raw = LittleEndian(bytes, info.width);
  char buf[64];
  switch (r) {
    case Representation::Hexa:
    case Representation::Decimal8:
    case Representation::UnsignedShort:
      std::snprintf(buf, sizeof buf, f, static_cast<unsigned>(raw));
      break;
    case Representation::SignedShort:
      // The hexadecimal form shows the 16 bits as they are; the decimal one their signed value.
      if (hexRadix) std::snprintf(buf, sizeof buf, f, static_cast<unsigned>(raw));
      else std::snprintf(buf, sizeof buf, f, static_cast<int>(static_cast<std::int16_t>(raw)));
      break;
    case Representation::UnsignedLong:
      if (hexRadix) std::snprintf(buf, sizeof buf, f, static_cast<unsigned>(raw));
      else std::snprintf(buf, sizeof buf, f, static_cast<unsigned long>(raw));
      break;
    case Representation::SignedLong:
      if (hexRadix) std::snprintf(buf, sizeof buf, f, static_cast<unsigned>(raw));
      else std::snprintf(buf, sizeof buf, f, static_cast<long>(static_cast<std::int32_t>(raw)));
      break;
    // The 32 bits are mirrored before printing, so bytes 01 00 00 00 show as 80000000 in
    // hexadecimal, or as -2147483648 in decimal.
    case Representation::BitInversed: {
      std::uint32_t v = ReverseBits(static_cast<std::uint32_t>(raw));
      if (hexRadix) std::snprintf(buf, sizeof buf, f, static_cast<unsigned long>(v));
      else std::snprintf(buf, sizeof buf, f, static_cast<long>(static_cast<std::int32_t>(v)));
      break;
    }
    case Representation::Float32: {
      float v;
      std::uint32_t w = static_cast<std::uint32_t>(raw);
      // memcpy reuses the raw bits as a float without going through a pointer cast.
      std::memcpy(&v, &w, 4);
      std::snprintf(buf, sizeof buf, f, static_cast<double>(v));
      break;
    }
    case Representation::Double64: {
      double v;
      std::memcpy(&v, &raw, 8);
      std::snprintf(buf, sizeof buf, f, v);
      break;
    }
  }
  return buf;
}

std::string FormatOffset(std::uint64_t offset, bool hexRadix) {
  // Never cut: two rows must not show the same offset.
  char buf[32];
  std::snprintf(buf, sizeof buf, hexRadix ? "%7llx" : "%7llu",
                static_cast<unsigned long long>(offset));
  return buf;
}
#pragma GCC diagnostic pop

std::string FormatValues(Representation r, bool hexRadix, std::string_view bytes, int rowWidth) {
  const int width = Info(r).width;
  std::string out;
  // A trailing part shorter than one value is left out, so 5 bytes shown as Unsigned short give
  // two values.
  for (std::size_t at = 0; at + width <= bytes.size(); at += width) {
    // Only one-byte values get the gap: with rowWidth 16, a space goes before the value at byte 8.
    if (width == 1 && static_cast<int>(at) == rowWidth / 2) out += ' ';
    out += FormatValue(r, hexRadix, reinterpret_cast<const unsigned char*>(bytes.data() + at));
  }
  return out;
}

std::string FormatChars(std::string_view bytes) {
  std::string out;
  // Byte 127 is kept as it is; control codes below 32 and bytes from 128 up become dots.
  for (unsigned char c : bytes) out += (c < 32 || c > 127) ? '.' : static_cast<char>(c);
  return out;
}

}  // namespace mirel
