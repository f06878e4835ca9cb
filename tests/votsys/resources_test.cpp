// vrc and votlib: resource scripts into .res files that votlnk links, objects into libraries.
#include "tool_fixture.h"

namespace mirel::votsys {
namespace {

class Resources : public ToolTest {};

TEST_F(Resources, ScriptCompilesAndLinksIntoTheProgram) {
  Write("src/app.rc",
        "#include <windows.h>\n#include \"ids.h\"\n"
        "STRINGTABLE\nBEGIN\n  IDS_HELLO \"hello\"\nEND\n");
  Write("src/ids.h", "#define IDS_HELLO 7\n");
  Write("main.c", "int main(void) { return 0; }\n");
  // vrc writes app.res into the current directory, not beside the script, and the -I switch points
  // it at src, where ids.h lives.
  RunResult rc = Tool("vrc", {"-I" + Path("src"), Path("src/app.rc")});
  ASSERT_EQ(rc.exit_code, 0) << rc.err;
  ASSERT_TRUE(std::filesystem::exists(Path("app.res")));
  ASSERT_EQ(Tool("vot", {"-c", "main.c"}).exit_code, 0);
  RunResult link = Tool("votlnk", {"-subsystem", "windows", "-o", "app.exe", "main.obj", "app.res"});
  ASSERT_EQ(link.exit_code, 0) << link.err;
  // objdump's section list shows that the resources arrived in a .rsrc section.
  RunResult sections = RunProgram({"i686-w64-mingw32-objdump", "-h", Path("app.exe")}, Capture(true, true));
  EXPECT_NE(sections.out.find(".rsrc"), std::string::npos);
}

TEST_F(Resources, ErrorsNameScriptAndLine) {
  std::string syntax = Write("syntax.rc", "STRINGTABLE\nBEGIN\n  1 \"a\"\nNOT A RESOURCE\nEND\n");
  std::string include = Write("include.rc", "#include \"nothere.h\"\n");
  std::string icon = Write("icon.rc", "\n1 ICON \"nothere.ico\"\n");
  struct Case { std::string script; std::string line; };
  const Case cases[] = {
      {syntax, syntax + "(4) : error RC2104 : syntax error\n"},
      {include, include + "(1) : error RC1015 : nothere.h: No such file or directory\n"},
      {icon, icon + "(2) : error RC1015 : can't open icon file `nothere.ico': No such file or directory\n"},
  };
  for (const auto& c : cases) {
    RunResult rc = Tool("vrc", {c.script});
    EXPECT_NE(rc.exit_code, 0) << c.script;
    EXPECT_EQ(rc.err, c.line);
  }
  // A script that fails leaves no .res file.
  EXPECT_FALSE(std::filesystem::exists(Path("syntax.res")));
}

TEST_F(Resources, LibrarianArchivesObjects) {
  Write("part.c", "int Part(void) { return 5; }\n");
  Write("main.c", "int Part(void);\nint main(void) { return Part(); }\n");
  ASSERT_EQ(Tool("vot", {"-c", "part.c"}).exit_code, 0);
  ASSERT_EQ(Tool("vot", {"-c", "main.c"}).exit_code, 0);
  RunResult lib = Tool("votlib", {"/OUT:parts.lib", "part.obj"});
  ASSERT_EQ(lib.exit_code, 0) << lib.err;
  // The link can find Part only through the library, so success shows votlib archived part.obj.
  RunResult link = Tool("votlnk", {"-o", "main.exe", "main.obj", "parts.lib"});
  EXPECT_EQ(link.exit_code, 0) << link.err;

  // A missing input fails with one error line naming the file, and no library is left behind.
  RunResult missing = Tool("votlib", {"/OUT:none.lib", "nothere.obj"});
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_EQ(missing.err, "Error votlib: nothere.obj: No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(Path("none.lib")));
}

}  // namespace
}  // namespace mirel::votsys
