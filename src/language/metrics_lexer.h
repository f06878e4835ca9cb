#pragma once
// Line-based reading of C comments and literals for the measuring and extracting scans, which
// count lines and columns themselves and so need to know exactly where each construct ends.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

using SourceLines = std::vector<std::string>;

struct TextPlace {
  int line = 0;
  int column = 0;
};

// At the "/" of "/*": the place after the closing "*/". A comment still open before line
// `limit` ends there: {limit, 0}.
TextPlace BlockCommentEnd(const SourceLines& lines, TextPlace at, int limit);

struct LiteralEnd {
  TextPlace end;          // after the closing quote, or where the literal broke off
  bool finished = false;  // false: a line ended inside it without a final backslash
};
// At a double quote: a backslash takes the character after it; one at the end of a line goes on
// with the next line (before `limit`).
LiteralEnd StringEnd(const SourceLines& lines, TextPlace at, int limit);

// At a single quote: the length of a correct character constant, quotes included; 0 for an
// incorrect one. Correct are one character, a backslash and one character, or a backslash and up
// to three digits (hexadecimal ones after "x" or "X").
int CharConstantLength(std::string_view line, int column);

// The characters between a string's quotes as written: escapes unchanged, the backslash and
// line end that continue it onto the next line left out.
std::string LiteralText(const SourceLines& lines, TextPlace open, TextPlace end);

}  // namespace mirel
