// mirelc's project commands run as a user runs them, from a fresh settings file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "../mirelc_runner.h"

namespace fs = std::filesystem;

namespace mirel {
namespace {

// Each test works in a temporary directory named after the process id, with a src folder.
// MIREL_REGISTRY points at a settings file inside it, so mirelc starts with no stored projects.
class MirelcProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("mirelc_project_" + std::to_string(getpid()));
    // Clears anything left by an earlier run with the same process id.
    fs::remove_all(dir);
    fs::create_directories(dir / "src");
    setenv("MIREL_REGISTRY", (dir / "settings").c_str(), 1);
    home = fs::current_path();
    // Relative paths in commands, such as src/main.c, resolve against the test directory.
    fs::current_path(dir);
  }
  void TearDown() override {
    // The working directory is left before the directory is removed.
    fs::current_path(home);
    unsetenv("MIREL_REGISTRY");
    fs::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps the text byte for byte, with no newline translation.
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The object list of a makefile, one object a line.
  std::string Objects(const fs::path& makefile) {
    std::string text = Read(makefile);
    size_t start = text.find("OBJS=\\\n");
    if (start == std::string::npos) return "";
    // When no blank line follows, end is npos and substr returns the rest of the file.
    size_t end = text.find("\n\n", start);
    return text.substr(start, end - start);
  }

  fs::path dir, home;
};

TEST_F(MirelcProjectTest, TheCompilerRootIsFoundBesideMirelcAndErrorsExitNonZero) {
  // Fresh settings hold no projects, so the list prints nothing. The dumped settings show the
  // include path taken from the compiler root beside the mirelc binary.
  MirelcRun list = RunMirelc("project list");
  EXPECT_EQ(list.status, 0) << list.out;
  EXPECT_EQ(list.out, "");
  EXPECT_NE(RunMirelc("registry dump").out.find("includepath = " + std::string(MIREL_ROOT)),
            std::string::npos);

  // Each command that reports an error fails.
  for (const char* args : {"project show nothing", "project import missing.prj",
                           "project export nothing", "makefile nothing", "build nothing",
                           "project add nothing src/a.c", "project remove nothing a.c"}) {
    // Each command names something that does not exist; it must exit with 1 and print "Error".
    MirelcRun run = RunMirelc(args);
    EXPECT_EQ(run.status, 1) << args << "\n" << run.out;
    EXPECT_NE(run.out.find("Error"), std::string::npos) << args << "\n" << run.out;
  }

  // Beside a copy of mirelc there is no compiler: the fresh settings give none either.
  fs::remove(dir / "settings");
  fs::create_directories(dir / "elsewhere/bin");
  fs::copy_file(std::string(MIREL_ROOT) + "/bin/mirelc", dir / "elsewhere/bin/mirelc");
  for (const char* args : {"project list", "makefile demo"}) {
    // The copy has no compiler root beside it. Both commands exit 1 with the compiler-path
    // message.
    MirelcRun run = RunCommand((dir / "elsewhere/bin/mirelc").string() + " --no " + args);
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_NE(run.out.find("Incorrect path for compiler in registry"), std::string::npos)
        << run.out;
  }
}

TEST_F(MirelcProjectTest, NewProjectsAndTheirFilesWithTheirErrors) {
  Write("src/main.c", "int twice(int);\nint main(void) { return twice(2) - 4; }\n");
  Write("src/twice.c", "int twice(int n) { return 2 * n; }\n");
  Write("other.c", "int other;\n");
  // Files inside the project folder are stored relative to it, and other.c outside it by full
  // path. The exe name gets .exe, and the build folder is src/vot.
  MirelcRun made = RunMirelc("project new demo --dir src --exe=prog src/main.c other.c");
  ASSERT_EQ(made.status, 0) << made.out;
  std::string show = RunMirelc("project show demo").out;
  const std::vector<std::string> values = {
      "File1 = main.c", "File2 = " + (dir / "other.c").string(), "PrjFiles = 2", "Exe = prog.exe",
      "CompilerFlags = 136", "MakeDir = " + (dir / "src/vot").string()};
  for (const auto& value : values)
    EXPECT_NE(show.find(value + "\n"), std::string::npos) << value << "\n" << show;

  // After adding twice.c and removing other.c, twice.c takes File2 and the count stays at 2.
  EXPECT_EQ(RunMirelc("project add demo src/twice.c").status, 0);
  EXPECT_EQ(RunMirelc("project remove demo other.c").status, 0);
  show = RunMirelc("project show demo").out;
  EXPECT_NE(show.find("File2 = twice.c\n"), std::string::npos) << show;
  EXPECT_NE(show.find("PrjFiles = 2\n"), std::string::npos) << show;

  // Each case gives arguments, the expected exit status and a text expected in the output. Option
  // errors exit 2, and the other failures exit 1.
  struct Case {
    const char* args;
    int status;
    const char* says;
  } cases[] = {
      {"project new demo src/main.c", 1, "already defined"},
      {"project new two --dir src src/main.c", 1, "exists. Use it anyway?"},
      {"project new two --dir two nothing.c", 1, "does not exist"},
      {"project new two --dll --lib", 2, "one type"},
      {"project new two --big", 2, "unknown option --big"},
      {"project add demo nothing.c", 1, "does not exist"},
      {"project remove demo main2.c", 1, "is not a file of the project demo"},
  };
  for (const auto& c : cases) {
    MirelcRun run = RunMirelc(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << "\n" << run.out;
  }
  EXPECT_EQ(RunMirelc("project list").out, "demo\n");
}

TEST_F(MirelcProjectTest, TheBuildFolderAndTheObjectOrderStayAtEveryMakefile) {
  Write("src/b.c", "int b;\n");
  Write("src/a.c", "int a;\n");
  Write("src/c.c", "int main(void) { return 0; }\n");
  ASSERT_EQ(RunMirelc("project new demo --dir src src/b.c src/a.c src/c.c").status, 0);
  // A project stored without a build folder, as a hand-written one may be.
  ASSERT_EQ(RunMirelc("registry set 'Software\\vot\\Mirel\\demo' MakeDir ''").status, 0);
  // The folder the first run chooses is told once, then kept.
  std::string first = RunMirelc("makefile demo").out;
  EXPECT_NE(first.find("Project directory is:"), std::string::npos) << first;
  // The first run's output ends with the makefile path in the chosen folder, vot1.
  EXPECT_TRUE(first.ends_with("\n" + (dir / "src/vot1/Makefile").string() + "\n")) << first;
  // The second run's output is the reference that the third must match.
  first = RunMirelc("makefile demo").out;
  std::string objects = Objects(dir / "src/vot1/Makefile");
  // Objects keep the order the files were given, b, a, c, not alphabetical order.
  EXPECT_LT(objects.find("b.obj"), objects.find("a.obj")) << objects;
  EXPECT_LT(objects.find("a.obj"), objects.find("c.obj")) << objects;
  EXPECT_EQ(RunMirelc("makefile demo").out, first);
  EXPECT_EQ(Objects(dir / "src/vot1/Makefile"), objects);
  // Later runs keep vot1 and create no further folder.
  EXPECT_FALSE(fs::exists(dir / "src/vot2"));
}

// End to end: create, add a file, write the makefile, build with a longer limit, and run the
// program through votrun, checking its printed result.
TEST_F(MirelcProjectTest, FromNothingToARunningProgram) {
  Write("src/main.c",
        "#include <stdio.h>\nint twice(int);\n"
        "int main(void) { printf(\"twice 21 is %d\\n\", twice(21)); return 0; }\n");
  Write("src/twice.c", "int twice(int n) { return 2 * n; }\n");
  ASSERT_EQ(RunMirelc("project new hello --dir src src/main.c").status, 0);
  ASSERT_EQ(RunMirelc("project add hello src/twice.c").status, 0);
  MirelcRun makefile = RunMirelc("makefile hello");
  ASSERT_EQ(makefile.status, 0) << makefile.out;
  MirelcRun build = RunMirelc("build hello", 300);
  ASSERT_EQ(build.status, 0) << build.out;
  MirelcRun run =
      RunCommand(std::string(MIREL_ROOT) + "/bin/votrun " + (dir / "src/vot/hello.exe").string());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "twice 21 is 42\n");
}

}  // namespace
}  // namespace mirel
