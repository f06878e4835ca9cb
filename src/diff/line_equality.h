#pragma once
// When two lines count as equal, and the hash that sorts them into buckets.
#include <cstdint>
#include <string_view>

namespace mirel {

struct LineRule {
  bool ignoreCase = false;    // compare in upper case
  // A run of spaces, tabs and carriage returns is one space; at the line's end, nothing.
  bool ignoreSpaces = false;
};

// h = c + (h rotated left by 7) over the line's bytes as the rule sees them.
std::uint32_t LineHash(std::string_view line, LineRule rule);
bool LinesEqual(std::string_view a, std::string_view b, LineRule rule);

}  // namespace mirel
