// A real program through vot and votlnk: objects, executables, DLLs and what the IDE reads back.
#include "tool_fixture.h"

#include "votsys/core/pe_info.h"

#include <cstdio>

namespace mirel::votsys {
namespace {

// The source includes windows.h without using it, so compiling it also checks the headers reached
// through the -I directory.
const char kHello[] =
    "#include <windows.h>\n"
    "#include <stdio.h>\n"
    "int main(void) { printf(\"hello\\n\"); return 0; }\n";

class Build : public ToolTest {};

TEST_F(Build, ConsoleProgramIsPe32WithSymbolTable) {
  Write("hello.c", kHello);
  // The compile must succeed and write nothing to stderr; warnings would fail the check on stderr.
  RunResult compile = Tool("vot", {"-c", "-I" + Root() + "/include", "-g2", "hello.c"});
  ASSERT_EQ(compile.exit_code, 0) << compile.err;
  EXPECT_EQ(compile.err, "");
  RunResult link =
      Tool("votlnk", {"-subsystem", "console", "-map", "hello.map", "-o", "hello.exe", "hello.obj"});
  ASSERT_EQ(link.exit_code, 0) << link.err;
  // The map written by -map must list main under its underscore-prefixed name.
  EXPECT_NE(Read("hello.map").find("_main"), std::string::npos);

  PeInfo info;
  ASSERT_TRUE(ReadPeInfo(Path("hello.exe"), &info));
  // By the PE format, 0x14c is the i386 machine and 0x10b the PE32 optional-header magic. Bit
  // 0x2000 of the characteristics is the DLL flag: it must be clear here and set for my.dll.
  EXPECT_EQ(info.machine, 0x14c);
  EXPECT_EQ(info.optional_magic, 0x10b);
  EXPECT_EQ(info.subsystem, kSubsystemConsole);
  // 0x400000 is the usual PE image base for executables.
  EXPECT_EQ(info.image_base, 0x400000u);
  EXPECT_EQ(info.characteristics & 0x2000, 0);
  EXPECT_NE(info.symbol_table, 0u);
  EXPECT_GT(info.symbol_count, 0u);

  // Exit codes from exscan /isdos are 0 with "console" for a console program and 1 with "windows"
  // for a GUI one. A source file gives 2, as the WindowsProgramAndDefaultNames test checks.
  RunResult scan = Tool("exscan", {"/isdos", "hello.exe"});
  EXPECT_EQ(scan.exit_code, 0);
  EXPECT_EQ(scan.out, "console\n");

  // Under the debug switches main keeps its locals at EBP offsets: no realigned stack.
  std::string code = Disassemble(Path("hello.exe"), "_main");
  // In objdump's AT&T text, the EBP frame setup must be present and the AND that aligns ESP to 16
  // bytes absent.
  EXPECT_NE(code.find("mov    %esp,%ebp"), std::string::npos) << code;
  EXPECT_EQ(code.find("and    $0xfffffff0,%esp"), std::string::npos) << code;

  // -s drops the symbol table.
  ASSERT_EQ(Tool("votlnk", {"-s", "-subsystem", "console", "-o", "bare.exe", "hello.obj"}).exit_code, 0);
  ASSERT_TRUE(ReadPeInfo(Path("bare.exe"), &info));
  EXPECT_EQ(info.symbol_table, 0u);
}

TEST_F(Build, WindowsProgramAndDefaultNames) {
  Write("win.c",
        "#include <windows.h>\n"
        "int WINAPI WinMain(HINSTANCE i, HINSTANCE p, LPSTR c, int s) {\n"
        "  return MessageBoxA(0, \"hi\", \"win\", MB_OK);\n}\n");
  // Without -o the object is named after the source (win.obj), and the image after the object
  // (win.exe).
  ASSERT_EQ(Tool("vot", {"-c", "-O", "win.c"}).exit_code, 0);
  EXPECT_TRUE(std::filesystem::exists(Path("win.obj")));
  ASSERT_EQ(Tool("votlnk", {"-subsystem", "windows", "win.obj"}).exit_code, 0);
  RunResult scan = Tool("exscan", {"/isdos", "win.exe"});
  EXPECT_EQ(scan.exit_code, 1);
  EXPECT_EQ(scan.out, "windows\n");
  EXPECT_EQ(Tool("exscan", {"/isdos", "win.c"}).exit_code, 2);
}

TEST_F(Build, DllWithLibMainAndImportLibrary) {
  Write("lib.c",
        "#include <windows.h>\n"
        "static int loaded;\n"
        "BOOL WINAPI LibMain(HINSTANCE h, DWORD reason, LPVOID r) { loaded = 1; return TRUE; }\n"
        "__declspec(dllexport) int Twice(int x) { return 2 * x + loaded * 0; }\n");
  // The dllimport declaration leaves Twice to be resolved through my.lib, which the -dll link must
  // have written beside my.dll.
  Write("use.c", "__declspec(dllimport) int Twice(int);\nint main(void) { return Twice(21); }\n");
  ASSERT_EQ(Tool("vot", {"-c", "-g2", "lib.c"}).exit_code, 0);
  RunResult link = Tool("votlnk", {"-dll", "-o", "my.dll", "lib.obj"});
  ASSERT_EQ(link.exit_code, 0) << link.err;
  PeInfo info;
  ASSERT_TRUE(ReadPeInfo(Path("my.dll"), &info));
  EXPECT_NE(info.characteristics & 0x2000, 0);
  EXPECT_NE(info.symbol_table, 0u);

  // The runtime's DLL start-up reaches LibMain: DllMain jumps there.
  std::string code = Disassemble(Path("my.dll"), "_DllMain@12");
  char target[32];
  // %x prints lowercase hex without 0x, the form objdump gives a jump target. For example, an
  // address of 0x10001230 yields "jmp    10001230".
  std::snprintf(target, sizeof target, "jmp    %x", SymbolAddress(Path("my.dll"), "_LibMain@12"));
  EXPECT_NE(code.find(target), std::string::npos) << code;

  // The import library written beside the DLL links a user of it.
  ASSERT_EQ(Tool("vot", {"-c", "use.c"}).exit_code, 0);
  RunResult use = Tool("votlnk", {"-subsystem", "console", "-o", "use.exe", "use.obj", "my.lib"});
  EXPECT_EQ(use.exit_code, 0) << use.err;
}

// The makefile quotes names with blanks; the tools keep them whole.
TEST_F(Build, NamesWithBlanks) {
  Write("my src/my file.c", "int main(void) { return 0; }\n");
  ASSERT_EQ(Tool("vot", {"-c", Path("my src/my file.c")}).exit_code, 0);
  // The object is written to the working directory under the source's base name, not beside the
  // source in "my src".
  ASSERT_TRUE(std::filesystem::exists(Path("my file.obj")));
  ASSERT_EQ(Tool("votlnk", {"-o", "my prog.exe", "my file.obj"}).exit_code, 0);
  EXPECT_EQ(Tool("exscan", {"/isdos", "my prog.exe"}).exit_code, 0);
  // -Fo takes its value joined to the switch, including the blank. The source includes nothing,
  // and the test expects the dependency file to be empty.
  RunResult deps = Tool("vot", {"-M", "-Fomy deps.txt", Path("my src/my file.c")});
  EXPECT_EQ(deps.exit_code, 0) << deps.err;
  EXPECT_EQ(Read("my deps.txt"), "");
}

TEST_F(Build, BadArgumentsAreNamed) {
  // Each case pairs a bad command line with the text stderr must begin with.
  struct Case { const char* tool; std::vector<std::string> args; const char* text; };
  const Case cases[] = {
      {"vot", {"-c", "-Q", "x.c"}, "vot: unknown switch -Q"},
      {"vot", {"-c"}, "vot: one source file expected"},
      {"vot", {"x.c"}, "vot: -c or -M expected"},
      {"votlnk", {"-subsystem", "native", "x.obj"}, "votlnk: -subsystem must be console or windows"},
      {"votlnk", {"-o"}, "votlnk: -o needs a value"},
      {"exscan", {"x.exe"}, "exscan: expected /isdos and a program"},
  };
  for (const auto& c : cases) {
    RunResult run = Tool(c.tool, c.args);
    EXPECT_EQ(run.exit_code, 2) << c.text;
    // rfind with position 0 can only match at the start, so it returns 0 exactly when stderr
    // begins with the case's text.
    EXPECT_EQ(run.err.rfind(c.text, 0), 0u) << run.err;
  }
  // --help is the exception to exit code 2: it exits 0 and writes its usage to stdout.
  RunResult help = Tool("votlnk", {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: votlnk"), std::string::npos);
}

}  // namespace
}  // namespace mirel::votsys
