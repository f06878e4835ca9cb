/*
 * Tests the C normaliser that Diff/Merge uses when it assumes C syntax. It drops comments,
 * collapses blanks and removes empty lines. For each kept line it records the source line it came
 * from, so a difference can be reported in the file's own line numbers. The second test runs the
 * whole Diff command on files in a temporary directory.
 */
#include "ide/c_syntax_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "diff/diff_command.h"
#include "language/language_ops.h"
#include "language/language_record.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// The comment rules come from a default-constructed language record.
NormalisedText Normalise(const std::string& text) {
  return NormaliseCSyntax(CComments(LanguageRecord{}), SplitLines(text));
}

TEST(CSyntaxText, CommentsAndBlanksDoNotCount) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> lines;
    std::vector<int> from;
  };
  // from holds, for each output line, the zero-based source line it came from. In the
  // block-comment case "b" maps to 2 because the comment ends on that line.
  const Case cases[] = {
      {"blanks even out", "int  main (void)\t{  \n", {"int main (void) {"}, {0}},
      {"line comment", "x = 1; // one\n// all comment\ny = 2;\n", {"x = 1;", "y = 2;"}, {0, 2}},
      {"block comment across lines",
       "a /* start\n still\n end */ b\nc\n",
       {"a", "b", "c"},
       {0, 2, 3}},
      {"a comment is a blank", "a/**/b\n", {"a b"}, {0}},
      {"literals keep their blanks and comment marks",
       "s = \"a  /* b */  c\";  t = '\\'' ;\n",
       {"s = \"a  /* b */  c\"; t = '\\'' ;"},
       {0}},
      {"blank and empty lines go", "\n   \n\tx;\r\n", {"x;"}, {2}},
  };
  for (const Case& c : cases) {
    NormalisedText n = Normalise(c.text);
    EXPECT_EQ(n.lines, c.lines) << c.name;
    EXPECT_EQ(n.sourceLine, c.from) << c.name;
  }
}

// The Diff/Merge command with "assume C syntax": a file that only changed its comments and
// layout is identical; a change to the code shows in the file's own lines.
TEST(CSyntaxText, TheCommandComparesTheCode) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("csyntax-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const char* name, const char* text) {
    WriteFileBytes((dir / name).string(), text);
    return (dir / name).string();
  };
  CSyntaxNormaliser normalise = [](const TextLines& t) {
    return NormaliseCSyntax(CComments(LanguageRecord{}), t);
  };
  DiffForm form;
  form.options.assumeCSyntax = true;
  form.name1 = write("a.c", "int f(void)\n{\n  return 1;\n}\n");
  // b.c differs only in comments, an empty line, CR LF ends, tab indent and spacing, so it
  // normalises to the same lines as a.c.
  form.name2 = write("b.c", "/* f */\r\nint  f(void)\r\n{\r\n\r\n\treturn 1;  // one\r\n}\r\n");
  ScriptedHost host;
  DiffCommandOutcome same = RunDiffCommand(host, form, dir.string(), normalise);
  EXPECT_EQ(same.result, kIdentical);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(4052)});

  form.name2 = write("c.c", "/* f */\nint f(void)\n{\n  return 2;\n}\n");
  DiffCommandOutcome changed = RunDiffCommand(host, form, dir.string(), normalise);
  ASSERT_NE(changed.browser, nullptr);
  EXPECT_EQ(changed.browser->Side2().heading, form.name2 + ": Add 1 lines beginning with line 4");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mirel
