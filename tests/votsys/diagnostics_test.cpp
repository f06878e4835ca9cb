// gcc's and ld's messages as the IDE reads them, and the dependency list of "vot -M".
#include "tool_fixture.h"

#include "votsys/core/dependencies.h"
#include "votsys/core/diagnostics.h"

namespace mirel::votsys {
namespace {

// Each gcc form maps to kind, file, line and message; a column is dropped and a fatal error is
// shown as an error. The function and include context lines and the closing note yield nothing. A
// cc1 line is charged to the tool name given, and anything unrecognized passes through with a
// newline added.
TEST(Diagnostics, CompilerLines) {
  struct Case { const char* gcc; const char* ours; };
  const Case cases[] = {
      {"/src/x.c:12: warning: missing prototype", "Warning /src/x.c: 12  missing prototype\n"},
      {"/src/x.c:3:7: error: expected ';' before '}' token",
       "Error /src/x.c: 3  expected ';' before '}' token\n"},
      {"/src/x.c:1: fatal error: nothere.h: No such file or directory",
       "Error /src/x.c: 1  nothere.h: No such file or directory\n"},
      {"/src/x.h:4: note: declared here", "Note /src/x.h: 4  declared here\n"},
      {"/src/x.c: In function 'main':", ""},
      {"In file included from /src/x.c:1:", ""},
      {"                 from /src/y.c:2:", ""},
      {"compilation terminated.", ""},
      {"cc1: error: unrecognized command-line option '-q'",
       "Error vot: unrecognized command-line option '-q'\n"},
      {"something else", "something else\n"},
  };
  // The second argument is the name given to messages that carry no source file.
  for (const auto& c : cases) EXPECT_EQ(TranslateCompilerMessages(c.gcc, "vot"), c.ours) << c.gcc;
}

// The ld path prefix is removed, and the in-function context and collect2's summary vanish. A
// reference loses its quotes and the _imp__ prefix. A reference without a source line names only
// the object, and other ld errors are charged to the tool name.
TEST(Diagnostics, LinkerLines) {
  struct Case { const char* ld; const char* ours; };
  const Case cases[] = {
      {"/usr/bin/i686-w64-mingw32-ld: h.o: in function `main':", ""},
      {"/usr/bin/i686-w64-mingw32-ld: /src/h.c:3: undefined reference to `_imp__TextOutA@20'",
       "Error /src/h.c: 3  undefined reference to TextOutA@20\n"},
      {"/usr/bin/i686-w64-mingw32-ld: /src/h.c:4: undefined reference to `helper'",
       "Error /src/h.c: 4  undefined reference to helper\n"},
      {"/usr/bin/i686-w64-mingw32-ld: /o/h.obj:h.c:(.text+0x1c): undefined reference to `helper'",
       "Error /o/h.obj: undefined reference to helper\n"},
      {"/usr/bin/i686-w64-mingw32-ld: cannot find -lfoo: No such file or directory",
       "Error votlnk: cannot find -lfoo: No such file or directory\n"},
      {"collect2: error: ld returned 1 exit status", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TranslateLinkerMessages(c.ld, "votlnk"), c.ours) << c.ld;
}

// The target and the first prerequisite, the source itself, are dropped. A backslash-newline
// continues the list, an escaped space stays in the name and $$ becomes $, so a rule naming only
// the source gives an empty list.
TEST(Diagnostics, DependencyRule) {
  EXPECT_EQ(ParseDependencyRule("x: /s/main.c /s/a.h \\\n /s/my\\ file.h /s/c$$.h\n"),
            (std::vector<std::string>{"/s/a.h", "/s/my file.h", "/s/c$.h"}));
  EXPECT_TRUE(ParseDependencyRule("x: /s/main.c\n").empty());
}

class Compiler : public ToolTest {};

TEST_F(Compiler, BrokenFileGivesOneLinePerDiagnostic) {
  std::string bad = Write("bad.c",
                          "int f(void) { return x; }\n"
                          "static int g(void) { int unused; return 1; }\n"
                          "int h(void) { return 1 }\n");
  RunResult run = Tool("vot", {"-c", "-A", "bad.c"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Error " + bad + ": 1  'x' undeclared (first use in this function)\n"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Warning " + bad + ": 2  unused variable 'unused' [-Wunused-variable]\n"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Error " + bad + ": 3  expected ';' before '}' token\n"),
            std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("In function"), std::string::npos) << run.err;
  // A failed compile leaves no object behind.
  EXPECT_FALSE(std::filesystem::exists(Path("bad.obj")));
}

// Only a.h and the b.h it pulls in are listed, one path per line in that order. The system header
// is left out, and the missing header neither appears nor fails the run.
TEST_F(Compiler, DependencyModeListsIncludedFiles) {
  Write("src/main.c", "#include \"a.h\"\n#include <stdio.h>\n#include \"missing.h\"\nint main(void) { return A; }\n");
  std::string a = Write("inc/a.h", "#include \"b.h\"\n#define A B\n");
  std::string b = Write("inc/b.h", "#define B 0\n");
  // With -M the list goes to the file named by -Fo rather than to stdout.
  RunResult run = Tool("vot", {"-M", "-Fo$x8856455.723", "-Iinc", Path("src/main.c")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Read("$x8856455.723"), a + "\n" + b + "\n");
  // The dependency run does not compile.
  EXPECT_FALSE(std::filesystem::exists(Path("main.obj")));
}

TEST_F(Compiler, ResourceScriptDependencies) {
  std::string ids = Write("ids.h", "#define IDS_HELLO 7\n");
  // The #ifndef shows that the dependency run of a resource script defines RC_INVOKED, so
  // notforrc.h is skipped; the run also prints nothing to stderr.
  Write("app.rc", "#include \"ids.h\"\n#ifndef RC_INVOKED\n#include \"notforrc.h\"\n#endif\n");
  Write("notforrc.h", "\n");
  RunResult run = Tool("vot", {"-M", "-Foapp.dep", "app.rc"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Read("app.dep"), ids + "\n");
}

// Every switch the makefile's CFLAGS may hold, at once: gcc takes what they map to.
TEST_F(Compiler, EveryMakefileSwitchIsAccepted) {
  Write("hello.c", "#include <windows.h>\nint main(void) { return 0; }\n");
  RunResult run = Tool("vot", {"-c", "-I" + Root() + "/include", "-DA=1", "-O", "-x", "-g4",
                               "-S", "-A", "-Zp8", "-z", "-p6", "-unused", "-ansic", "hello.c"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Besides the object, the run leaves an assembly listing and a preprocessed file next to the
  // source.
  EXPECT_TRUE(std::filesystem::exists(Path("hello.obj")));
  EXPECT_TRUE(std::filesystem::exists(Path("hello.asm")));
  EXPECT_TRUE(std::filesystem::exists(Path("hello.i")));
}

TEST_F(Compiler, UndefinedSymbolEndsTheLinkerLine) {
  Write("draw.c",
        "#include <windows.h>\n"
        "int main(void) {\n  TextOutA(0, 0, 0, \"x\", 1);\n  return 0;\n}\n");
  ASSERT_EQ(Tool("vot", {"-c", "-g2", "draw.c"}).exit_code, 0);
  RunResult link = Tool("votlnk", {"-subsystem", "console", "-o", "draw.exe", "draw.obj"});
  EXPECT_NE(link.exit_code, 0);
  EXPECT_EQ(link.err, "Error " + Path("draw.c") + ": 3  undefined reference to TextOutA@20\n");
}

}  // namespace
}  // namespace mirel::votsys
