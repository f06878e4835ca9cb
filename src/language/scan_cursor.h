#pragma once
// The scanning position of the C scanner: a line and a column in a line source. Line ends are
// not characters: advancing past the end of a line goes to the first character of the next
// non-empty line, and the scan ends after the last line.
#include <array>
#include <string_view>

#include "language/line_source.h"

namespace mirel {

// The characters a scan stops at.
using StopSet = std::array<bool, 256>;
constexpr StopSet MakeStopSet(std::string_view chars) {
  StopSet set{};
  for (char c : chars) set[static_cast<unsigned char>(c)] = true;
  return set;
}

class ScanCursor {
 public:
  explicit ScanCursor(const LineSource& lines, int line = 0, int column = 0);

  bool AtEnd() const { return line_ >= count_; }
  int line() const { return line_; }
  int column() const { return column_; }
  std::string_view text() const { return text_; }
  const LineSource& lines() const { return lines_; }
  // The character at the position; only when not at the end.
  char Char() const { return text_[column_]; }
  // The character `offset` places on in the same line, or 0 past its end.
  char Peek(int offset) const {
    std::size_t at = static_cast<std::size_t>(column_ + offset);
    return at < text_.size() ? text_[at] : '\0';
  }

  void Advance(int count = 1);
  // Past the current character to the next one of `stops`, or past the end of the line.
  void SkipTo(const StopSet& stops);
  // To the first character of the next non-empty line.
  void NextLine();
  // To a line and column; an empty line or a column past its end settles on the next character.
  void GoTo(int line, int column);

 private:
  void Settle();

  const LineSource& lines_;
  int count_;
  int line_;
  int column_;
  std::string_view text_;
};

// Skipping rules shared by the C scans; each starts at the character that opens the construct.
// At "/": a "/*" comment (across lines) or a "//" comment; false, not moving, for anything else.
bool SkipComment(ScanCursor& c);
// At a double quote: true when the string ends on its line or on a line its final backslash
// continues it to; false when a line ends inside it.
bool SkipString(ScanCursor& c);
// At a single quote: true past a correct constant; false after the quote only.
bool SkipCharConstant(ScanCursor& c);
// At "#": to the next line, and past the lines a final backslash continues the directive to.
void SkipPreprocessorLine(ScanCursor& c);
// Blanks, tabs, line ends and comments.
void SkipBlanksAndComments(ScanCursor& c);

}  // namespace mirel
