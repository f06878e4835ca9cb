/*
 * Checks ExtractStrings on C lines. Only non-empty string literals inside function bodies and
 * outside initializer braces are taken; macros, globals, comments and char constants are not. Each
 * entry records its text as written, its zero-based start and end line and columns, its number,
 * the prefixed symbol and the source's file name. A literal holding a NUL byte is left out with a
 * message. A bad char constant stops extraction with false and no entries.
 */
#include "language/string_table_extract.h"

#include <gtest/gtest.h>

#include "platform/scripted_host.h"

namespace mirel {
namespace {

std::vector<std::string> Texts(const std::vector<StringEntry>& entries) {
  std::vector<std::string> texts;
  for (const auto& e : entries) texts.push_back(e.text);
  return texts;
}

TEST(StringTableExtract, OnlyLiteralsInsideFunctionsOutsideAggregates) {
  SourceLines lines = {
      "#define MSG \"macro\"",
      "char *g = \"global\";",
      "char *a[] = { \"table\", \"of globals\" };",
      "struct s { int x; };",
      "int f(void) /* \"not\" */",
      "{",
      "\tstatic char *t[] = {",
      "\t\t\"in\", \"aggregate\" };",
      "\tchar q = '\"', e = '\\'';",
      "\tputs(\"a\"); puts(\"\"); x = \"b\\\"c\"; // \"no\"",
      "\tputs(\"long \\",
      "line\");",
      "}",
  };
  ScriptedHost host;
  std::vector<StringEntry> entries;
  ASSERT_TRUE(ExtractStrings(host, "/src/prog.c", lines, "STR_", entries));
  // puts("") is not taken. The escaped quote stays in the text as written, and the continued
  // literal joins without its backslash and line break.
  EXPECT_EQ(Texts(entries), (std::vector<std::string>{"a", "b\\\"c", "long line"}));
  EXPECT_EQ(entries[0].line, 9);
  EXPECT_EQ(entries[0].column, 6);
  // In "\tputs(\"a\")" the opening quote sits at index 6 and the closing one at 8, so endColumn 9
  // is one past the closing quote.
  EXPECT_EQ(entries[0].endColumn, 9);
  EXPECT_EQ(entries[1].symbol, "STR_00001");
  EXPECT_EQ(entries[2].number, 2);
  EXPECT_EQ(entries[2].line, 10);
  EXPECT_EQ(entries[2].endLine, 11);
  // The continued literal ends on the next line, in "line\")", where the closing quote is at index
  // 4, giving endColumn 5.
  EXPECT_EQ(entries[2].endColumn, 5);
  EXPECT_EQ(entries[2].source, "prog.c");
  EXPECT_TRUE(host.shown.empty());
}

TEST(StringTableExtract, ALiteralHoldingANulByteStaysInPlace) {
  // The explicit length of 13 keeps the embedded NUL inside the std::string.
  SourceLines lines = {"int f(void)", "{", std::string("\tputs(\"x\0y\");", 13), "\tputs(\"z\");", "}"};
  ScriptedHost host;
  std::vector<StringEntry> entries;
  ASSERT_TRUE(ExtractStrings(host, "/src/prog.c", lines, "STR_", entries));
  EXPECT_EQ(Texts(entries), std::vector<std::string>{"z"});
  // The skipped literal takes no number, so "z" is numbered 0.
  EXPECT_EQ(entries[0].number, 0);
  EXPECT_TRUE(host.Showed("/src/prog.c: strings holding a NUL byte are left in place (line 3)"));
}

TEST(StringTableExtract, IncorrectCharConstantStops) {
  SourceLines lines = {"int f(void)", "{", "\tputs(\"a\");", "\tc = 'ab';", "}"};
  ScriptedHost host;
  std::vector<StringEntry> entries;
  EXPECT_FALSE(ExtractStrings(host, "/src/prog.c", lines, "STR_", entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_TRUE(host.Showed("/src/prog.c: incorrect char constant line 4"));
}

}  // namespace
}  // namespace mirel
