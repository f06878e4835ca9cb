/*
 * Table tests for CheckCSource and CheckEiffelSource. Each source is split into lines and checked
 * under the name t.c, and the message the checker writes is compared with the expected one. Check
 * also asserts that the return value agrees with the message: 1 when nothing was written, 0
 * otherwise. An empty expected message therefore means the text passed.
 */
#include "language/source_check.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

std::string Check(int (*check)(const SourceText&, std::string*), std::string_view text) {
  TextLines lines = TextLines::FromText(text);
  std::string message;
  int ok = check({"t.c", lines}, &message);
  EXPECT_EQ(ok, message.empty() ? 1 : 0) << text;
  return message;
}

struct Case {
  const char* source;
  const char* message;
};

TEST(CheckCSource, Table) {
  // The rows cover brackets, parentheses and braces left unbalanced, a string running to the end
  // of its line, and a char constant longer than one character or one escape. They also cover #if
  // and #endif left unmatched. A backslash at the end of a line continues a string, and an
  // unclosed comment reports nothing.
  const Case cases[] = {
      {"int f(void)\n{\n  for (i = 0; i < n; i++) g(a);\n}\n", ""},
      {"void f(void) { g(a; b); }", "t.c: Syntax error line 1"},
      {"void f(void) { g(h(a; b)); }", "t.c: Syntax error line 1"},
      {"int f(void) {\n  s = \"abc;\n}\n", "t.c: unfinished string line 2"},
      {"char *s = \"a\\\nb\";\n", ""},
      {"char c = 'ab';", "t.c: incorrect char constant line 1"},
      {"char c[] = { 'a', '\\n', '\\'', '\\0', '\\x41', '\\xff', '\\101' };", ""},
      {"int a[2]];", "t.c: too many ']' at line 1"},
      {"int f(void))\n", "t.c: too many ')' at line 1"},
      {"int f(void\n{\n}\n", "t.c: Mismatched () after line 1"},
      {"int f(void) {\n}\n}\n", "t.c: too many } at line 3"},
      {"int f(void) {\n  if (a) {\n}\n", "t.c: mismatched { } after line 1"},
      {"int x = (1 +\n 2;\n", "t.c: Syntax error line 2"},
      {"int x = (1 +\n", "t.c: Mismatched () after line 1"},
      {"#if A\n# ifdef B\n#endif\n", "t.c: #if without matching #endif line 1"},
      {"#if A\n#endif\n#endif\n", "#endif without matching #if line 3"},
      {"#ifndef A\n#else\n#endif\n", ""},
      // "/*" in a string is not a comment; braces in comments and strings do not count.
      {"char *s = \"/*\"; int f(void) { }\n", ""},
      {"/* } */ int f(void) { s = \"}\"; } // }\n", ""},
      {"/* unclosed comment { ( [\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Check(CheckCSource, c.source), c.message) << c.source;
}

TEST(CheckCSource, DeepNestingReportsTheInnermostRememberedLine) {
  // Sixteen open braces on sixteen lines: only the first 15 lines are remembered.
  std::string text;
  for (int i = 0; i < 16; ++i) text += "{\n";
  EXPECT_EQ(Check(CheckCSource, text), "t.c: mismatched { } after line 15");
}

TEST(CheckEiffelSource, Table) {
  // "--" starts an Eiffel comment, so the "(" after it isn't counted. With two parentheses left
  // open, the line reported is that of the later one.
  const Case cases[] = {
      {"feature f (a: INTEGER) is -- (\n  do\n    x := a [1]\n  end\n", ""},
      {"x := \"abc\n", "t.c: unfinished string line 1"},
      {"x := a]\n", "t.c: too many ']' at line 1"},
      {"x := a)\n", "t.c: too many ')' at line 1"},
      {"f (a\n\ng (b\n", "t.c: Mismatched () after line 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Check(CheckEiffelSource, c.source), c.message) << c.source;
}

}  // namespace
}  // namespace mirel
