/*
 * Splits a C text into tokens in one pass with a ScanCursor. Blanks and control characters are
 * passed, and comments, strings and character constants are skipped. A "#" line yields only a
 * #define's name. Identifiers, numbers, "->" and single punctuation characters become tokens
 * tagged with their 0-based line. MatchingBracket then works on that list by counting one bracket
 * kind.
 */
#include "language/c_tokens.h"

#include "language/scan_cursor.h"

namespace mirel {

namespace {

bool IsIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

// A run of identifier characters from the cursor, on its line only.
std::string TakeWord(ScanCursor& c) {
  std::string_view t = c.text();
  // Numbers are taken with the same run, so "0x1F" is one token, while "1.5" becomes "1", "." and
  // "5".
  std::size_t end = static_cast<std::size_t>(c.column());
  while (end < t.size() && IsIdentifierChar(t[end])) ++end;
  std::string word(t.substr(static_cast<std::size_t>(c.column()), end - static_cast<std::size_t>(c.column())));
  c.Advance(static_cast<int>(word.size()));
  return word;
}

// At "#": keeps the name of a #define, then passes the whole directive.
void TakeDirective(ScanCursor& c, std::vector<CToken>& out) {
  std::string_view t = c.text();
  const int line = c.line();
  // Starts right after "#"; blanks may stand between "#" and "define" and before the name.
  std::size_t i = static_cast<std::size_t>(c.column()) + 1;
  auto blanks = [&] {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  };
  blanks();
  if (t.substr(i, 6) == "define") {
    i += 6;
    blanks();
    std::size_t end = i;
    while (end < t.size() && IsIdentifierChar(t[end])) ++end;
    // The name must start with a letter or "_", so "#define F(x)" keeps "F" and "#define 1" keeps
    // nothing.
    if (end > i && IsIdentifierStart(t[i])) out.push_back({CToken::Defined, std::string(t.substr(i, end - i)), line});
  }
  // The rest of the directive, the macro's body included, yields no tokens.
  SkipPreprocessorLine(c);
}

}  // namespace

std::vector<CToken> TokenizeC(const LineSource& lines) {
  std::vector<CToken> out;
  ScanCursor c(lines);
  while (!c.AtEnd()) {
    const char ch = c.Char();
    const int line = c.line();
    // Control characters below 32 are passed like blanks.
    if (ch == ' ' || ch == '\t' || static_cast<unsigned char>(ch) < 32) {
      c.Advance();
    } else if (ch == '/' && SkipComment(c)) {
    } else if (ch == '"') {
      SkipString(c);
    } else if (ch == '\'') {
      SkipCharConstant(c);
    } else if (ch == '#') {
      TakeDirective(c, out);
    } else if (IsIdentifierStart(ch)) {
      out.push_back({CToken::Identifier, TakeWord(c), line});
    } else if (ch >= '0' && ch <= '9') {
      out.push_back({CToken::Number, TakeWord(c), line});
    } else if (ch == '-' && c.Peek(1) == '>') {
      out.push_back({CToken::Punct, "->", line});
      c.Advance(2);
    } else {
      out.push_back({CToken::Punct, std::string(1, ch), line});
      c.Advance();
    }
  }
  return out;
}

// Only brackets of the same kind count. Forward from the first of "( ( ) )", the depth runs 1, 2,
// 1, 0, and index 3 is returned; from a closer, the walk goes backwards.
int MatchingBracket(const std::vector<CToken>& tokens, int at) {
  static constexpr std::string_view kOpen = "({[", kClose = ")}]";
  if (at < 0 || at >= static_cast<int>(tokens.size()) || tokens[at].kind != CToken::Punct) return -1;
  const char ch = tokens[at].text[0];
  const std::size_t open = kOpen.find(ch), close = kClose.find(ch);
  if (open == std::string_view::npos && close == std::string_view::npos) return -1;
  const bool forward = open != std::string_view::npos;
  const std::string self(1, ch);
  const std::string other(1, forward ? kClose[open] : kOpen[close]);
  int depth = 0;
  for (int i = at; i >= 0 && i < static_cast<int>(tokens.size()); i += forward ? 1 : -1) {
    if (tokens[i].kind != CToken::Punct) continue;
    if (tokens[i].text == self) ++depth;
    else if (tokens[i].text == other && --depth == 0) return i;
  }
  return -1;
}

}  // namespace mirel
