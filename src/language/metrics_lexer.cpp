/*
 * Finds where C block comments, string literals and character constants end. Each scan starts at
 * the construct's opening character and reports a line and column, looking only at lines before
 * `limit`. LiteralText then copies a string's characters between the places StringEnd gives.
 */
#include "language/metrics_lexer.h"

namespace mirel {

TextPlace BlockCommentEnd(const SourceLines& lines, TextPlace at, int limit) {
  std::size_t from = static_cast<std::size_t>(at.column) + 2;
  for (int line = at.line; line < limit; ++line, from = 0) {
    std::size_t close = lines[line].find("*/", from);
    if (close != std::string::npos) return {line, static_cast<int>(close) + 2};
  }
  return {limit, 0};
}

LiteralEnd StringEnd(const SourceLines& lines, TextPlace at, int limit) {
  std::size_t i = static_cast<std::size_t>(at.column) + 1;
  for (int line = at.line; line < limit; ++line, i = 0) {
    const std::string& t = lines[line];
    for (; i < t.size(); ++i) {
      if (t[i] == '"') return {{line, static_cast<int>(i) + 1}, true};
      if (t[i] == '\\') {
        // A final backslash breaks out with i still inside the line, so the test below goes on to
        // the next line. A line that simply runs out leaves the literal unfinished.
        if (i + 1 == t.size()) break;
        ++i;
      }
    }
    if (i >= t.size()) return {{line, static_cast<int>(t.size())}, false};
  }
  return {{limit, 0}, false};
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
}  // namespace

int CharConstantLength(std::string_view line, int column) {
  auto at = [&](int offset) {
    std::size_t i = static_cast<std::size_t>(column + offset);
    return i < line.size() ? line[i] : '\0';
  };
  // Examples: 'a' gives 3 and '\n' gives 4. For '\x41', the offset moves past "x" to 3, takes the
  // digits 4 and 1 to reach 5, finds the quote and returns 6.
  if (at(1) != '\\') return at(1) && at(2) == '\'' ? 3 : 0;
  if (at(2) && at(3) == '\'') return 4;
  int offset = 2;
  bool hex = at(offset) == 'x' || at(offset) == 'X';
  if (hex) ++offset;
  int digits = 0;
  while (digits < 3 && (hex ? IsHexDigit(at(offset)) : IsDigit(at(offset)))) ++offset, ++digits;
  return digits > 0 && at(offset) == '\'' ? offset + 1 : 0;
}

std::string LiteralText(const SourceLines& lines, TextPlace open, TextPlace end) {
  std::string text;
  for (int line = open.line; line <= end.line; ++line) {
    const std::string& t = lines[line];
    // The opening quote is skipped on the first line only.
    std::size_t from = line == open.line ? static_cast<std::size_t>(open.column) + 1 : 0;
    // The closing quote on the last line; the continuing backslash on the others.
    std::size_t to = line == end.line ? static_cast<std::size_t>(end.column) - 1 : t.size() - 1;
    text.append(t, from, to - from);
  }
  return text;
}

}  // namespace mirel
