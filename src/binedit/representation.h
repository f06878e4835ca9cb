#pragma once
// The data representations of the binary editor and the text of one row.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirel {

enum class Representation {
  Hexa, Decimal8, UnsignedShort, SignedShort, UnsignedLong, SignedLong, BitInversed, Float32,
  Double64
};
constexpr int kRepresentationCount = 9;

struct RepresentationInfo {
  const char* name;       // as the "Data representation" dialog lists it
  int width;              // bytes per value
  const char* hexFormat;  // offsets in hexadecimal
  const char* decFormat;  // offsets in decimal
};

const RepresentationInfo& Info(Representation r);
// The representation whose dialog name is given (case-insensitive); false when none.
bool RepresentationByName(std::string_view name, Representation& out);

// One value of the representation from its little-endian bytes (at least Info(r).width of them).
std::string FormatValue(Representation r, bool hexRadix, const unsigned char* bytes);
// The values of a row, stopping where the bytes end; one-byte rows get a space after their first
// half (rowWidth is the number of bytes a full row holds).
std::string FormatValues(Representation r, bool hexRadix, std::string_view bytes, int rowWidth);
// "%7lx" or "%7ld": right-aligned in 7 characters, a longer offset whole.
std::string FormatOffset(std::uint64_t offset, bool hexRadix);
// Bytes below 32 or above 127 as ".".
std::string FormatChars(std::string_view bytes);
// Bit i becomes bit 31 - i.
std::uint32_t ReverseBits(std::uint32_t v);

}  // namespace mirel
