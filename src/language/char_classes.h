#pragma once
// Character classes shared by the language scanners.
#include <array>

namespace mirel {

// "a" to "z", "A" to "Z", "0" to "9" and "_".
constexpr std::array<bool, 256> MakeIdentifierTable() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return table;
}
inline constexpr std::array<bool, 256> kIdentifierChars = MakeIdentifierTable();

inline bool IsIdentifierChar(char c) { return kIdentifierChars[static_cast<unsigned char>(c)]; }

}  // namespace mirel
