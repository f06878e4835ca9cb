#include "language/c_tokens.h"

#include "language/char_classes.h"
#include "language/scan_cursor.h"

namespace mirel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Tabs and the other control characters separate tokens as blanks do.
bool IsBlank(char c) { return c == ' ' || static_cast<unsigned char>(c) < 32; }

}  // namespace

std::vector<CToken> TokenizeC(const LineSource& lines) {
  std::vector<CToken> tokens;
  ScanCursor c(lines);
  while (!c.AtEnd()) {
    const char ch = c.Char();
    const int line = c.line(), column = c.column();
    const std::string_view t = c.text();
    if (IsBlank(ch)) {
      c.Advance();
    } else if (ch == '/' && SkipComment(c)) {
    } else if (ch == '"' || ch == '\'') {
      if (ch == '"') SkipString(c);
      else SkipCharConstant(c);
      tokens.push_back({CToken::Literal, t.substr(column, 1), line, column, line});
    } else if (ch == '#') {
      SkipPreprocessorLine(c);
      int last = line;
      while (last + 1 < lines.Count() && !lines.Line(last).empty() && lines.Line(last).back() == '\\') ++last;
      tokens.push_back({CToken::Directive, t.substr(column), line, column, last});
    } else if (IsIdentifierChar(ch)) {
      // A number keeps its decimal point: "1.5e3" is one token.
      std::size_t end = column;
      while (end < t.size() && (IsIdentifierChar(t[end]) || (IsDigit(ch) && t[end] == '.'))) ++end;
      const CToken::Kind kind = IsDigit(ch) ? CToken::Number : CToken::Word;
      tokens.push_back({kind, t.substr(column, end - column), line, column, line});
      c.Advance(static_cast<int>(end) - column);
    } else {
      const int length = (ch == '-' && c.Peek(1) == '>') ? 2 : 1;
      tokens.push_back({CToken::Punct, t.substr(column, length), line, column, line});
      c.Advance(length);
    }
  }
  return tokens;
}

std::string_view DefinedName(const CToken& token) {
  if (token.kind != CToken::Directive) return {};
  const std::string_view d = token.text;
  std::size_t i = 1;
  auto blanks = [&] {
    while (i < d.size() && (d[i] == ' ' || d[i] == '\t')) ++i;
  };
  blanks();
  if (d.substr(i, 6) != "define") return {};
  i += 6;
  const std::size_t before = i;
  blanks();
  if (i == before) return {};  // "#defined" is no define
  if (i < d.size() && IsDigit(d[i])) return {};
  std::size_t end = i;
  while (end < d.size() && IsIdentifierChar(d[end])) ++end;
  return d.substr(i, end - i);
}

std::size_t MatchingBracket(const std::vector<CToken>& tokens, std::size_t at) {
  static constexpr std::string_view kOpen = "({[", kClose = ")}]";
  if (at >= tokens.size() || tokens[at].kind != CToken::Punct) return tokens.size();
  const std::string_view self = tokens[at].text;
  const std::size_t open = kOpen.find(self), close = kClose.find(self);
  if (open == std::string_view::npos && close == std::string_view::npos) return tokens.size();
  const bool forward = open != std::string_view::npos;
  const std::string_view other = forward ? kClose.substr(open, 1) : kOpen.substr(close, 1);
  int depth = 0;
  // Going back, the index wraps past 0 to a value no smaller than tokens.size().
  for (std::size_t i = at; i < tokens.size(); forward ? ++i : --i) {
    if (tokens[i].kind != CToken::Punct) continue;
    if (tokens[i].text == self) ++depth;
    else if (tokens[i].text == other && --depth == 0) return i;
  }
  return tokens.size();
}

std::size_t TokenAt(const std::vector<CToken>& tokens, int line, int column) {
  std::size_t i = 0;
  while (i < tokens.size() && (tokens[i].line < line || (tokens[i].line == line && tokens[i].column < column))) ++i;
  return i;
}

}  // namespace mirel
