#include "language/scan_cursor.h"

namespace mirel {

ScanCursor::ScanCursor(const LineSource& lines, int line, int column)
    : lines_(lines), count_(lines.Count()), line_(line), column_(column) {
  if (line_ < count_) text_ = lines_.Line(line_);
  Settle();
}

void ScanCursor::Settle() {
  while (line_ < count_ && static_cast<std::size_t>(column_) >= text_.size()) {
    column_ = 0;
    if (++line_ < count_) text_ = lines_.Line(line_);
  }
  if (line_ >= count_) text_ = {};
}

void ScanCursor::Advance(int count) {
  column_ += count;
  Settle();
}

void ScanCursor::SkipTo(const StopSet& stops) {
  std::size_t i = static_cast<std::size_t>(column_) + 1;
  while (i < text_.size() && !stops[static_cast<unsigned char>(text_[i])]) ++i;
  Advance(static_cast<int>(i) - column_);
}

void ScanCursor::NextLine() {
  column_ = static_cast<int>(text_.size());
  Settle();
}

void ScanCursor::GoTo(int line, int column) {
  line_ = line;
  column_ = column;
  text_ = line_ < count_ ? lines_.Line(line_) : std::string_view{};
  Settle();
}

bool SkipComment(ScanCursor& c) {
  char next = c.Peek(1);
  if (next == '/') {
    c.NextLine();
    return true;
  }
  if (next != '*') return false;
  c.Advance(2);
  while (!c.AtEnd()) {
    std::string_view t = c.text();
    std::size_t close = t.find("*/", static_cast<std::size_t>(c.column()));
    if (close != std::string_view::npos) {
      c.Advance(static_cast<int>(close) + 2 - c.column());
      return true;
    }
    c.NextLine();
  }
  return true;
}

bool SkipString(ScanCursor& c) {
  int line = c.line();
  c.Advance();  // the opening quote
  for (;;) {
    // Leaving the line, or reaching an empty one, leaves the string unfinished.
    if (c.line() != line || c.AtEnd()) return false;
    std::string_view t = c.text();
    std::size_t i = static_cast<std::size_t>(c.column());
    for (; i < t.size(); ++i) {
      if (t[i] == '\\') {
        if (i + 1 == t.size()) break;
        ++i;
      } else if (t[i] == '"') {
        c.Advance(static_cast<int>(i) + 1 - c.column());
        return true;
      }
    }
    bool continued = i < t.size();  // stopped at a final backslash
    c.GoTo(++line, 0);
    if (!continued) return false;
  }
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
}  // namespace

bool SkipCharConstant(ScanCursor& c) {
  int length = 0;  // of the constant, quotes included, when it is correct
  if (c.Peek(1) != '\\') {
    if (c.Peek(1) && c.Peek(2) == '\'') length = 3;
  } else if (c.Peek(2) && c.Peek(3) == '\'') {
    length = 4;
  } else {
    // A numeric escape; hexadecimal escapes take the digits a to f as well, as C does.
    int at = 2;
    bool hex = c.Peek(at) == 'x' || c.Peek(at) == 'X';
    if (hex) ++at;
    int digits = 0;
    while (digits < 3 && (hex ? IsHexDigit(c.Peek(at)) : IsDigit(c.Peek(at)))) ++at, ++digits;
    if (digits > 0 && c.Peek(at) == '\'') length = at + 1;
  }
  c.Advance(length > 0 ? length : 1);
  return length > 0;
}

void SkipPreprocessorLine(ScanCursor& c) {
  // A directive that ends in a backslash goes on on the next line; macros that span lines
  // often hold braces, which must not count as the program's own.
  int line = c.line();
  while (line < c.lines().Count()) {
    std::string_view t = c.lines().Line(line++);
    if (t.empty() || t.back() != '\\') break;
  }
  c.GoTo(line, 0);
}

void SkipBlanksAndComments(ScanCursor& c) {
  while (!c.AtEnd()) {
    char ch = c.Char();
    if (ch == ' ' || ch == '\t') c.Advance();
    else if (ch != '/' || !SkipComment(c)) return;
  }
}

}  // namespace mirel
