#include "language/c_functions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace mirel {
namespace {

// "name paren body end" per function: the "(" line, the "{" line and the "}" line, all 1-based.
std::string Functions(std::string_view text) {
  TextLines lines = TextLines::FromText(text);
  FunctionList list;
  ScanCFunctions(lines, list);
  EXPECT_TRUE(list.upToDate);
  std::ostringstream out;
  for (const auto& f : list.entries)
    out << (out.tellp() ? ";" : "") << f.name << " " << f.parenLine << " " << f.bodyLineNumber + 1
        << " " << f.endLine;
  return out.str();
}

struct Case {
  const char* source;
  const char* expected;
};

TEST(FindCFunctions, Table) {
  const Case cases[] = {
      {"int f(int a) { return a; }", "f 1 1 1"},
      {"int f(int);\nstatic int (*p)(void);\n", ""},
      {"int f(a)\nint a;\n{\n  return a;\n}\n", "f 1 3 5"},
      {"int f(a, b) int a; char *b[]; /* old */ { return a; }", "f 1 1 1"},
      {"Vector operator+(Vector a)\n{\n  return a;\n}\n", "operator+ 1 2 4"},
      {"Vector operator += (Vector a) {}\n", "operator+= 1 1 1"},
      {"void Class::method(int x)\n{\n}\n", "Class::method 1 2 3"},
      {"__declspec(dllexport) int f(void) {\n}\n", "f 1 1 2"},
      {"__declspec ( align(16) ) int g(void) {}", "g 1 1 1"},
      // Calls inside bodies are not functions; the body's own braces are counted.
      {"int main(void)\n{\n  if (x) { f(1); }\n  return 0;\n}\nint g() {}\n", "main 1 2 5;g 6 6 6"},
      // The name may stand on the line before its "(".
      {"int\nlong_name\n  (int a)\n{\n}\n", "long_name 3 4 5"},
      // Comments, strings and character constants do not count.
      {"int f(void) /* { */ {\n  char *s = \"}\"; char c = '}';\n  // }\n}\nint g(void) {}",
       "f 1 1 4;g 5 5 5"},
      {"int f(void)\n#if X\n{\n#endif\n}\n", ""},
      // A macro spanning lines keeps its braces to itself.
      {"#define M(x) do { \\\n  x; \\\n} while (0)\nint f(void) {}\n", "f 4 4 4"},
      // An old-style head must be made of names and declarator characters only.
      {"int x = g(a) b;\nint f(void) {}\n", "f 2 2 2"},
      // Parameter declarations end at any other character.
      {"int f(a) int a = 1; {}", ""},
      // A body still open at the end ends at the last line.
      {"int f(void) {\n  x;\n\n", "f 1 1 3"},
      {"struct s { int (*cb)(void); };\nint f(void) {}", "f 2 2 2"},
      {"MACRO(a { }\nint f(void) {}", "f 2 2 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Functions(c.source), c.expected) << c.source;
}

TEST(FindCFunctions, FunctionListLookups) {
  TextLines lines = TextLines::FromText("int a(void)\n{\n}\n\nint b(void)\n{\n  x;\n}\n");
  FunctionList list;
  ASSERT_EQ(ScanCFunctions(lines, list), 2);
  EXPECT_EQ(list.FindFunction("b"), &list.entries[1]);
  EXPECT_EQ(list.Current(), &list.entries[1]);
  EXPECT_EQ(list.FindFunction("c"), nullptr);
  EXPECT_EQ(list.FunctionAt(1), &list.entries[0]);
  EXPECT_EQ(list.FunctionAt(6), &list.entries[1]);
  EXPECT_EQ(list.FunctionAt(3), nullptr);
  EXPECT_EQ(list.Current(), &list.entries[1]);
  EXPECT_EQ(list.entries[1].hash, FunctionNameHash("b"));
  EXPECT_EQ(list.entries[1].nameColumn, 4);
}

}  // namespace
}  // namespace mirel
