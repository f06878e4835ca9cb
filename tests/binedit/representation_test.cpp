/*
 * Checks how each Representation formats bytes in hex and in decimal, along with the row, offset
 * and character helpers and lookup by name.
 */
#include "binedit/representation.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

TEST(Representation, EveryFormatInBothRadixes) {
  // Little-endian bytes: 0xFF, 0xFE, 0xFF, 0xFF, then 1.5 as a double.
  const unsigned char b[] = {0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0xF8, 0x3F};
  // d is b with its first four bytes cleared, so only the double's bytes remain.
  const unsigned char d[] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
  struct Case { Representation r; const unsigned char* bytes; const char* hex; const char* dec; };
  // b's first four bytes read as 0xFFFFFFFE, and bit inversed reverses them to 0x7FFFFFFF. The
  // decimal column widths differ from one format to the next.
  const Case cases[] = {
      {Representation::Hexa, b, "fe ", "fe "},
      {Representation::Decimal8, b, "254 ", "254 "},
      {Representation::UnsignedShort, b, "FFFE ", "65534 "},
      {Representation::SignedShort, b, "FFFE ", "    -2 "},
      {Representation::UnsignedLong, b, "FFFFFFFE ", " 4294967294"},
      {Representation::SignedLong, b, "FFFFFFFE ", "         -2 "},
      {Representation::BitInversed, b, "   7fffffff ", " 2147483647 "},
      {Representation::Double64, d, "    1.500000e+00 ", "    1.500000e+00 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatValue(c.r, true, c.bytes), c.hex) << Info(c.r).name;
    EXPECT_EQ(FormatValue(c.r, false, c.bytes), c.dec) << Info(c.r).name;
  }
  const unsigned char f[] = {0, 0, 0xC0, 0x3F};  // 1.5f
  EXPECT_EQ(FormatValue(Representation::Float32, true, f), "    1.500000e+00 ");
}

TEST(Representation, RowsOffsetsAndCharacters) {
  std::string row = "ABCDEFGH\x01\x80ijklmn";
  // With four bytes per row, the extra gap falls after the second value.
  EXPECT_EQ(FormatValues(Representation::Hexa, true, row.substr(0, 4), 4), "41 42  43 44 ");
  // Bytes 01 02 read as 0x0201, and the third byte, too few for a short, is left out.
  EXPECT_EQ(FormatValues(Representation::UnsignedShort, true, "\x01\x02\x03", 16), " 201 ");
  // 0x01 and 0x80 show as dots.
  EXPECT_EQ(FormatChars(row), "ABCDEFGH..ijklmn");
  EXPECT_EQ(FormatOffset(0x1234, true), "   1234");
  // Offsets beyond seven digits are shown whole, not cut to look like small ones.
  EXPECT_EQ(FormatOffset(0x10000010, true), "10000010");
  EXPECT_EQ(FormatOffset(12345678, false), "12345678");
  EXPECT_EQ(ReverseBits(1), 0x80000000u);
  Representation r;
  EXPECT_TRUE(RepresentationByName("bit inversed", r));
  EXPECT_EQ(r, Representation::BitInversed);
}

}  // namespace
}  // namespace mirel
