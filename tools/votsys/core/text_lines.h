#pragma once
// Reading what the GNU tools print: lines, prefixes, and the "file:line:" in front of a message.
#include <string_view>
#include <vector>

namespace mirel::votsys {

// The lines of text without their "\n" or "\r\n"; a last line without a newline counts too.
std::vector<std::string_view> SplitLines(std::string_view text);

inline bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

inline bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

struct Located {
  std::string_view file;
  int line = 0;
  std::string_view rest;  // after "file:line:" (and a column) and the blanks behind
};

// Finds "file:<line>:" (with or without a column after it) at the start of a message.
bool SplitLocation(std::string_view message, Located* located);

// "prog: text" with a one-word prefix naming a program (ending in name): the text; else the
// whole line. "/usr/bin/i686-w64-mingw32-ld: x" -> "x" for name "ld".
std::string_view WithoutProgramPrefix(std::string_view line, std::string_view name);

}  // namespace mirel::votsys
