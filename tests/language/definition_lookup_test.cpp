/*
 * Tests the definition look-ups over C text. CDefinitions, built from the lines, answers
 * Definition for macros, tags, typedefs and enumerations, Global for file-level variables and
 * typedefs, and Argument and Local within a FunctionEntry taken from ScanCFunctions. Further tests
 * cover finding switch statements and their case labels, reading the name from an include line,
 * looking up symbols in a cross-reference file through its file table, and gathering the text of a
 * definition that continues over backslash lines.
 */
#include "language/definition_lookup.h"

#include <gtest/gtest.h>

#include "language/c_functions.h"
#include "language/definition_include.h"
#include "language/definition_switch.h"
#include "language/xref_file.h"

namespace mirel {
namespace {

// Lines are numbered from 1 in the comments of the fixture.
const char kSource[] =
    "#include <stdio.h>\n"                        // 1
    "#define LIMIT(a, b) \\\n"                    // 2
    "    ((a) < (b) ? (a) : (b))\n"               // 3
    "struct point {\n"                            // 4
    "  int x, y;\n"                               // 5
    "};\n"                                        // 6
    "typedef struct {\n"                          // 7
    "  int w;\n"                                  // 8
    "} size_t2;\n"                                // 9
    "enum colour { RED, GREEN = 2, BLUE };\n"     // 10
    "static int counter = 0, *table[4];\n"        // 11
    "int (*handler)(int);\n"                      // 12
    "int twice(int n);\n"                         // 13
    "int area(struct point *p, size_t2 s)\n"      // 14
    "{\n"                                         // 15
    "  int total = 0;\n"                          // 16
    "  struct point corner;\n"                    // 17
    "  for (int i = 0; i < 4; i++) {\n"           // 18
    "    char *name = \"int fake;\";\n"           // 19
    "    total += i;\n"                           // 20
    "  }\n"                                       // 21
    "  return total * p->x;\n"                    // 22
    "}\n"                                         // 23
    "int old(a, b)\n"                             // 24
    "int a;\n"                                    // 25
    "char *b;\n"                                  // 26
    "{\n"                                         // 27
    "  size_t2 box;\n"                            // 28
    "  return a;\n"                               // 29
    "}\n";                                        // 30

class DefinitionLookup : public ::testing::Test {
 protected:
  // lines_ is declared before defs_, so it is built first and defs_ reads finished lines;
  // functions_ is filled in the body.
  DefinitionLookup() : lines_(LineList::FromText(kSource)), defs_(lines_) { ScanCFunctions(lines_, functions_); }

  // The result is dereferenced without a check, so only names of functions present in kSource are
  // passed.
  const FunctionEntry& Function(const char* name) { return *functions_.FindFunction(name); }
  // "first-last" 1-based, or "-".
  template <class T>
  static std::string Lines(const std::optional<T>& found) {
    // Turns the 0-based range into 1-based "first-last", matching the numbers in kSource's
    // comments.
    if (!found) return "-";
    const SourceRange& r = Range(*found);
    return std::to_string(r.first + 1) + "-" + std::to_string(r.last + 1);
  }
  // These two overloads let Lines take either an optional range or an optional Declaration.
  static const SourceRange& Range(const SourceRange& r) { return r; }
  static const SourceRange& Range(const Declaration& d) { return d.range; }

  LineList lines_;
  CDefinitions defs_;
  FunctionList functions_;
};

TEST_F(DefinitionLookup, ScannerDefinitionsAndGlobals) {
  struct Case {
    const char* name;
    std::string definition, global;
  };
  // Each row gives the expected Definition and Global spans; only a typedef shows up in both.
  const Case cases[] = {
      {"LIMIT", "2-3", "-"},         // a macro over its continuation line
      {"point", "4-6", "-"},         // a structure tag: "struct point corner" declares no "point"
      {"size_t2", "7-9", "7-9"},     // a typedef of a nameless structure is also a file-level name
      {"GREEN", "10-10", "-"},       // an enumeration constant
      {"colour", "10-10", "-"},
      {"counter", "-", "11-11"},
      {"table", "-", "11-11"},       // the second declarator
      {"handler", "-", "12-12"},     // a pointer to a function is a variable
      {"twice", "-", "-"},           // a prototype is left to the function list
      {"total", "-", "-"},           // a local is no global
      {"fake", "-", "-"},            // nor is a word in a string
      {"x", "-", "-"},
  };
  // SCOPED_TRACE puts the name on every failure, because each case checks two look-ups.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lines(defs_.Definition(c.name)), c.definition);
    EXPECT_EQ(Lines(defs_.Global(c.name)), c.global);
  }
}

TEST_F(DefinitionLookup, ArgumentsAndLocals) {
  struct Case {
    const char* function;
    const char* name;
    std::string argument, local, type;
  };
  // Rows give argument span, local span and type: a struct tag gives "point", a typedef gives
  // "size_t2", and an int or char gives "".
  const Case cases[] = {
      {"area", "p", "14-14", "-", "point"},
      {"area", "s", "14-14", "-", "size_t2"},
      {"area", "total", "-", "16-16", ""},
      {"area", "corner", "-", "17-17", "point"},
      {"area", "i", "-", "18-18", ""},       // declared in the head of a for
      {"area", "name", "-", "19-19", ""},
      {"area", "counter", "-", "-", ""},     // a global is neither
      {"old", "a", "25-25", "-", ""},        // old style: the declaration after the list
      {"old", "b", "26-26", "-", ""},
      {"old", "box", "-", "28-28", "size_t2"},
      {"old", "total", "-", "-", ""},        // another function's local
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + c.name);
    auto argument = defs_.Argument(Function(c.function), c.name);
    auto local = defs_.Local(Function(c.function), c.name);
    EXPECT_EQ(Lines(argument), c.argument);
    EXPECT_EQ(Lines(local), c.local);
    // typeName is only checked on whichever look-up found the name.
    if (argument) {
      EXPECT_EQ(argument->typeName, c.type);
    }
    if (local) {
      EXPECT_EQ(local->typeName, c.type);
    }
  }
}

TEST(DefinitionSwitch, CasesBelongToTheInnermostSwitch) {
  LineList lines = LineList::FromText(
      "void f(int a, int b)\n"
      "{\n"
      "  switch (a) {\n"
      "  case 1:\n"
      "    switch (b) { case 'x': break; default: break; }\n"
      "    break;\n"
      "  case LIMIT(2, 3): /* two */\n"
      "    { case 4: ; }\n"
      "  default:\n"
      "    break;\n"
      "  }\n"
      "}\n");
  auto outer = SwitchAt(lines, 2, 2);
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->lastLine, 10);
  std::vector<std::string> labels;
  for (const auto& c : outer->cases) labels.push_back(std::to_string(c.line + 1) + " " + c.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"4 case 1:", "7 case LIMIT(2, 3):", "8 case 4:", "9 default:"}));

  auto inner = EnclosingSwitch(lines, 4, 26);  // at "break" after case 'x'
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->line, 4);
  ASSERT_EQ(inner->cases.size(), 2u);
  EXPECT_EQ(inner->cases[0].text, "case 'x':");
  EXPECT_EQ(EnclosingSwitch(lines, 8, 2)->line, 2);  // "default" of the outer one
  EXPECT_FALSE(EnclosingSwitch(lines, 0, 5));
  EXPECT_FALSE(SwitchAt(lines, 3, 2));
}

TEST(DefinitionInclude, NamesOfIncludeLines) {
  EXPECT_EQ(IncludedName("#include <stdio.h>"), "stdio.h");
  // Blanks may stand around "#" and after "include", and a trailing comment is ignored.
  EXPECT_EQ(IncludedName("  #  include\t\"sub/a.h\" // x"), "sub/a.h");
  EXPECT_FALSE(IncludedName("#define include <x>"));
  // A name without its closing ">" gives nothing, and so does "#include" after other code on the
  // line.
  EXPECT_FALSE(IncludedName("#include <stdio.h"));
  EXPECT_FALSE(IncludedName("x = 1; #include <a.h>"));
}

TEST(XrefFile, FindsSymbolsThroughTheFileTable) {
  // Lines that start with a number fill the file table; each other line holds a kind letter, a
  // name, a file number, a line and an optional end line, and ends in CRLF.
  XrefFile xrf(
      "1 /src/main.c\r\n"
      "2 /inc/types.h\r\n"
      "F main 1 12\r\n"
      "S point 2 4 9\r\n"
      "D LIMIT 30\r\n"
      "T pair 7 8\r\n"
      "F area 1 20\r\n"
      "P printf 3 100\r\n"
      "P area 2 3\r\n");
  // Failures are marked with the name, and a default XrefSymbol comes back so later checks fail
  // instead of reading an empty vector.
  auto First = [&](const char* name, bool prototypes) {
    auto all = xrf.Find(name, prototypes);
    EXPECT_FALSE(all.empty()) << name;
    return all.empty() ? XrefSymbol{} : all.front();
  };
  XrefSymbol main = First("main", false);
  EXPECT_EQ(main.file, "/src/main.c");
  EXPECT_EQ(main.line, 12);
  // Without an end number, endLine equals line.
  EXPECT_EQ(main.endLine, 12);
  XrefSymbol point = First("point", false);
  EXPECT_EQ(point.file, "/inc/types.h");
  EXPECT_EQ(point.line, 4);
  EXPECT_EQ(point.endLine, 9);
  XrefSymbol limit = First("LIMIT", false);  // one number: a line of the file itself
  EXPECT_EQ(limit.file, "/src/main.c");
  EXPECT_EQ(limit.line, 30);
  EXPECT_EQ(First("pair", false).endLine, 8);
  // "P" records come back only when prototypes are requested, and "mai" does not match "main".
  EXPECT_TRUE(xrf.Find("printf", false).empty());
  EXPECT_EQ(First("printf", true).file, "");  // file 3 is not in the table
  EXPECT_TRUE(xrf.Find("mai", true).empty());
  EXPECT_EQ(xrf.Find("area", true).size(), 2u);  // the definition, then the prototype
}

TEST(XrefFile, DefinitionTextFollowsContinuedDirectives) {
  LineList lines = LineList::FromText("int a;\n  # define M(x) \\\n  (x + \\\n  1)\nint b;\n");
  EXPECT_EQ(DefinitionText(lines, 2, 2), (std::vector<std::string>{"  # define M(x) \\", "  (x + \\", "  1)"}));
  EXPECT_EQ(DefinitionText(lines, 1, 1), (std::vector<std::string>{"int a;"}));
  // A line beyond the text gives an empty vector.
  EXPECT_TRUE(DefinitionText(lines, 9, 9).empty());
}

}  // namespace
}  // namespace mirel
