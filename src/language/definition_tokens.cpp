/*
 * Splits the C text into placed tokens in one pass of the scan cursor. Two walks run over the
 * result: MatchingClose finds the bracket that closes an open one, and TokenAt finds the first
 * token at or after a place.
 */
#include "language/definition_tokens.h"

#include "language/char_classes.h"
#include "language/scan_cursor.h"

namespace mirel {

std::vector<PlacedToken> TokenizePlaced(const LineSource& lines) {
  std::vector<PlacedToken> tokens;
  ScanCursor c(lines);
  while (!c.AtEnd()) {
    const char ch = c.Char();
    const int line = c.line(), column = c.column();
    const std::string_view t = c.text();
    if (ch == ' ' || ch == '\t') {
      c.Advance();
    } else if (ch == '/' && SkipComment(c)) {
    } else if (ch == '"' || ch == '\'') {
      if (ch == '"') SkipString(c);
      else SkipCharConstant(c);
      // A string or character constant keeps only its opening quote as text, so nothing inside it
      // can look like a word or a bracket.
      tokens.push_back({PlacedToken::Literal, t.substr(column, 1), line, column, line});
    } else if (ch == '#') {
      SkipPreprocessorLine(c);
      int last = line;
      while (last + 1 < lines.Count() && !lines.Line(last).empty() && lines.Line(last).back() == '\\') ++last;
      tokens.push_back({PlacedToken::Directive, t.substr(column), line, column, last});
    } else if (IsIdentifierChar(ch)) {
      std::size_t end = column;
      while (end < t.size() && (IsIdentifierChar(t[end]) || (ch >= '0' && ch <= '9' && t[end] == '.'))) ++end;
      PlacedToken::Kind kind = (ch >= '0' && ch <= '9') ? PlacedToken::Number : PlacedToken::Word;
      tokens.push_back({kind, t.substr(column, end - column), line, column, line});
      c.Advance(static_cast<int>(end) - column);
    } else {
      // Only "->" is joined; "==" or "<<" come out as two one-character tokens.
      int length = (ch == '-' && c.Peek(1) == '>') ? 2 : 1;
      tokens.push_back({PlacedToken::Punct, t.substr(column, length), line, column, line});
      c.Advance(length);
    }
  }
  return tokens;
}

std::size_t MatchingClose(const std::vector<PlacedToken>& tokens, std::size_t open) {
  const std::string_view o = tokens[open].text;
  const std::string_view close = o == "(" ? ")" : o == "[" ? "]" : "}";
  int depth = 0;
  for (std::size_t i = open; i < tokens.size(); ++i) {
    // Brackets inside literals and directives are not counted, and only the kind of bracket opened
    // at `open` changes the depth.
    if (tokens[i].kind != PlacedToken::Punct) continue;
    if (tokens[i].text == o) ++depth;
    else if (tokens[i].text == close && --depth == 0) return i;
  }
  return tokens.size();
}

std::size_t TokenAt(const std::vector<PlacedToken>& tokens, int line, int column) {
  std::size_t i = 0;
  while (i < tokens.size() && (tokens[i].line < line || (tokens[i].line == line && tokens[i].column < column))) ++i;
  return i;
}

}  // namespace mirel
