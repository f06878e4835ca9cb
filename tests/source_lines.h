#pragma once
// Where a test program's source text puts a line, for checking debug information against it.
#include <sstream>
#include <string>

namespace mirel {

// The 1-based line of the source that holds text; 0 when none does.
inline int LineOf(const std::string& source, const std::string& text) {
  std::istringstream lines(source);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number)
    if (line.find(text) != std::string::npos) return number;
  return 0;
}

}  // namespace mirel
