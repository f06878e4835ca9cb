// indexgen: the browse file of a source and the lines its preprocessor excludes.
#include "tool_fixture.h"

namespace mirel::votsys {
namespace {

class Indexgen : public ToolTest {};

// Lines are numbered in the trailing comments, and the tests list which of them lie in branches
// the preprocessor skips.
const char kConditional[] =
    "#include \"nothere.h\"\n"           // 1: a missing header does not stop the run
    "#include \"on.h\"\n"
    "#if ON\n"
    "int active1;\n"
    "#if 0\n"                            // 5
    "int inactive1;\n"
    "#define LONG_MACRO(a) \\\n"
    "   do { \\\n"
    "     a; \\\n"
    "   } while (0)\n"                   // 10
    "#else\n"
    "int active2;\n"
    "#endif\n"
    "#else\n"
    "int inactive2;\n"                   // 15
    "/* a comment\n"
    "   #if 1 */\n"
    "#endif\n"
    "\n"
    "#ifdef FEATURE\n"                   // 20
    "int feature;\n"
    "#elif defined(_WIN32)\n"
    "int win;\n"
    "#endif\n"
    "int end;\n";                        // 25

TEST_F(Indexgen, ShowIfdefLinesListsExcludedLines) {
  Write("mirelmp_99_88_77_66_.c", kConditional);
  Write("on.h", "#define ON 1\n");
  struct Case { std::vector<std::string> switches; std::string lines; };
  const Case cases[] = {
      {{}, "6\n7\n8\n9\n10\n15\n16\n17\n21\n"},
      {{"-DFEATURE", "-I/nowhere"}, "6\n7\n8\n9\n10\n15\n16\n17\n23\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.switches;
    // The preprocessor switches go before -showifdeflines and the output file, with the source
    // last.
    args.insert(args.end(), {"-showifdeflines", "-Foifdef.out", "mirelmp_99_88_77_66_.c"});
    RunResult run = Tool("indexgen", args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Read("ifdef.out"), c.lines);
  }
}

// Comments that a directive opens, strings continued over lines and blank lines stay active.
TEST_F(Indexgen, ShowIfdefLinesFollowsCommentsAndContinuations) {
  Write("tricky.c",
        "#define A 1 /* start\n"
        "  still comment */\n"
        "int x;\n"
        "#if 0\n"
        "/* inactive\n"                       // 5
        "  comment */\n"
        "#endif\n"
        "char *s = \"a\\\nb\";\n"
        "#if A\n"                              // 10
        "#else\n"
        "#error no\n"
        "#endif\n"
        "\n");
  // Without -Fo the line list goes to stdout.
  RunResult run = Tool("indexgen", {"-showifdeflines", "tricky.c"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "5\n6\n12\n");
}

TEST_F(Indexgen, BrowseFileListsFilesThenSymbols) {
  std::string header = Write("src/shapes.h",
                             "#define MAX_SHAPES 8\n"
                             "struct point {\n  int x, y;\n};\n"
                             "typedef struct {\n  struct point corner;\n  int width;\n} box;\n"
                             "enum colour { RED, GREEN };\n"
                             "int area(box b);\n");
  std::string source = Write("src/main.c",
                             "#include \"shapes.h\"\n"
                             "static int count;\n"
                             "int area(box b) { return b.width * b.width; }\n"
                             "int main(void) { return area((box){{0, 0}, 2}) + count; }\n");
  RunResult run = Tool("indexgen", {"-Fomain.xrf", "-I" + Path("inc"), "-DX=1", source});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Numbered files come first, the source before its header, then one CRLF-ended line per symbol.
  // Each gives a kind letter, name, file number and line, plus an end line for the struct, typedef
  // and enum spans. main.c's symbols precede those of shapes.h, and the prototype of area is
  // listed apart from its definition.
  EXPECT_EQ(Read("main.xrf"),
            "1 " + source + "\r\n2 " + header + "\r\n"
            "V count 1 2\r\nF area 1 3\r\nF main 1 4\r\n"
            "D MAX_SHAPES 2 1\r\nS point 2 2 4\r\nT box 2 5 8\r\nt colour 2 9 9\r\n"
            "E RED 2 9\r\nE GREEN 2 9\r\nP area 2 10\r\n");

  // Without -Fo the browse file is named after the source, in the current directory.
  ASSERT_EQ(Tool("indexgen", {"src/main.c"}).exit_code, 0);
  // The second run writes main.xrf in the current directory, replacing the first, and only its
  // first line is checked.
  EXPECT_EQ(Read("main.xrf").substr(0, 2 + source.size()), "1 " + source);
  RunResult missing = Tool("indexgen", {"-Fox.xrf", "nothere.c"});
  // A missing source fails with status 1 and names the file.
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("nothere.c does not exist"), std::string::npos);
}

}  // namespace
}  // namespace mirel::votsys
