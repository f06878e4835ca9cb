/*
 * Tests TokenizeC, which turns a LineList into CTokens carrying a kind, text, line and column,
 * plus lastLine for a directive continued by a backslash. TokenAt, DefinedName and MatchingBracket
 * work on that token vector, and each returns the vector's size when it has no answer.
 */
#include "language/c_tokens.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

// The tokens as "kind text" words: W word, N number, P punctuation, D directive, L literal.
std::string Spelled(const std::vector<CToken>& tokens) {
  std::string out;
  for (const CToken& k : tokens) {
    if (!out.empty()) out += ' ';
    // The kind is used as an index into "WNPDL", so the kinds are numbered word, number,
    // punctuation, directive, literal.
    out += "WNPDL"[k.kind];
    out += k.text;
  }
  return out;
}

TEST(CTokens, SplitsTheText) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"p->next = 1.5e3;", "Wp P-> Wnext P= N1.5e3 P;"},
      {"a[0].b-c", "Wa P[ N0 P] P. Wb P- Wc"},
      {"s = \"a/*b\"; /* c; */ 'x' // d;", "Ws P= L\" P; L'"},
      {"/* one\n two */ x", "Wx"},
      {"a\fb\tc\x01", "Wa Wb Wc"},  // control characters are blanks
      {"int x;\n  # if A /* c */\ny", "Wint Wx P; D# if A /* c */ Wy"},
  };
  // Comments yield no tokens, a literal is spelled by its opening quote alone, and a directive
  // keeps the rest of its line, comment included.
  for (const Case& c : cases) EXPECT_EQ(Spelled(TokenizeC(LineList::FromText(c.text))), c.tokens) << c.text;
}

TEST(CTokens, PlacesTokensAndContinuedDirectives) {
  const LineList lines = LineList::FromText("#define TWICE(x) \\\n  ((x) * 2)\n  int y;\n");
  const std::vector<CToken> t = TokenizeC(lines);
  // A directive spanning two lines, then "int", "y" and ";".
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].kind, CToken::Directive);
  EXPECT_EQ(t[0].text, "#define TWICE(x) \\");
  EXPECT_EQ(t[0].lastLine, 1);
  EXPECT_EQ(t[2].text, "y");
  EXPECT_EQ(t[2].line, 2);
  // Columns are 0-based: "  int " takes columns 0 to 5.
  EXPECT_EQ(t[2].column, 6);
  // "int" starts at column 2, before column 3, so the answer is the following token "y" at index
  // 2; a line past the text gives t.size().
  EXPECT_EQ(TokenAt(t, 2, 3), 2u);  // between "int" and "y"
  EXPECT_EQ(TokenAt(t, 9, 0), t.size());
}

TEST(CTokens, DefinedName) {
  struct Case {
    const char* text;
    const char* name;
  } cases[] = {
      {"#define LIMIT 10", "LIMIT"},
      {"#  define\tSQUARE(x) ((x) * (x))", "SQUARE"},
      {"#define _x1", "_x1"},
      {"#defined X", ""},
      {"#define 1x", ""},
      {"#define", ""},
      {"#include <define.h>", ""},
      {"define X", ""},
  };
  // The name must follow "#", optional blanks and exactly "define", and must start with a letter
  // or underscore; "define X" without "#" is a word token, so it gives "".
  for (const Case& c : cases) {
    const LineList lines = LineList::FromText(c.text);
    const std::vector<CToken> t = TokenizeC(lines);
    ASSERT_FALSE(t.empty()) << c.text;
    EXPECT_EQ(DefinedName(t[0]), c.name) << c.text;
  }
}

TEST(CTokens, MatchingBracketBothWays) {
  // 0 1 2 3 4 5 6 7 8 9 10
  // f ( a [ 1 ] , { b } )
  const LineList lines = LineList::FromText("f(a[1], {b})");
  const std::vector<CToken> t = TokenizeC(lines);
  ASSERT_EQ(t.size(), 11u);
  for (auto [open, close] : {std::pair<std::size_t, std::size_t>{1, 10}, {3, 5}, {7, 9}}) {
    EXPECT_EQ(MatchingBracket(t, open), close);
    EXPECT_EQ(MatchingBracket(t, close), open);
  }
  // An index that is not a bracket, or that lies beyond the vector, gives t.size().
  EXPECT_EQ(MatchingBracket(t, 0), t.size());  // not a bracket
  EXPECT_EQ(MatchingBracket(t, 99), t.size());
  // Tokens: 0 "(", 1 ")", 2 ")", 3 the literal, 4 "(": index 2 has no opener and index 4 has no
  // closer.
  const LineList other = LineList::FromText("( ) ) \"(\" (");
  const std::vector<CToken> unbalanced = TokenizeC(other);
  EXPECT_EQ(MatchingBracket(unbalanced, 2), unbalanced.size());
  EXPECT_EQ(MatchingBracket(unbalanced, 4), unbalanced.size());  // the quoted "(" counts for nothing
}

}  // namespace
}  // namespace mirel
