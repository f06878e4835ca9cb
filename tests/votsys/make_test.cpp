// make of the compiler system: GNU make whose question mode answers 199 for "not up to date",
// running a makefile of the IDE's shape through the other tools.
#include "tool_fixture.h"

#include <cstdlib>

namespace mirel::votsys {
namespace {

class Make : public ToolTest {
 protected:
  // make with the root's bin in front of PATH, as the IDE starts it (vrc is named without path).
  RunResult RunMake(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"env", "PATH=" + Root() + "/bin:" + std::getenv("PATH"),
                                        Root() + "/bin/make"};
    command.insert(command.end(), args.begin(), args.end());
    RunOptions options = Capture(true, true);
    options.cwd = Path("make");
    return RunProgram(command, options);
  }
};

TEST_F(Make, QuestionAnswers199UntilBuilt) {
  Write("make/Makefile", "out.txt: in.txt\n\tcp in.txt out.txt\n");
  Write("make/in.txt", "x\n");
  EXPECT_EQ(RunMake({"-q"}).exit_code, 199);
  RunResult build = RunMake({});
  ASSERT_EQ(build.exit_code, 0) << build.err;
  EXPECT_EQ(RunMake({"-q"}).exit_code, 0);
  // An error stays an error, not "out of date".
  EXPECT_EQ(RunMake({"-q", "nosuchtarget"}).exit_code, 2);
}

TEST_F(Make, BuildsAProjectMakefile) {
  std::string src = Path("src");
  Write("src/hdr.h", "#define IDS_HELLO 1\n");
  Write("src/main.c", "#include \"hdr.h\"\nint main(void) { return IDS_HELLO - 1; }\n");
  Write("src/res.rc", "#include \"hdr.h\"\nSTRINGTABLE\nBEGIN\n  IDS_HELLO \"hello\"\nEND\n");
  std::filesystem::create_directories(Path("make"));
  // The dependency runs, as the makefile generator makes them.
  std::string lists[2];
  const char* sources[2] = {"main.c", "res.rc"};
  for (int i = 0; i < 2; ++i) {
    RunResult deps = Tool("vot", {"-M", "-Fo$x8856455.723", "-I" + Root() + "/include", src + "/" + sources[i]});
    ASSERT_EQ(deps.exit_code, 0) << deps.err;
    std::string list = Read("$x8856455.723");
    for (size_t start = 0; start < list.size(); start = list.find('\n', start) + 1)
      lists[i] += "\t" + list.substr(start, list.find('\n', start) - start) + "\\\n";
  }
  EXPECT_EQ(lists[0], "\t" + src + "/hdr.h\\\n");
  std::string link = "\t$(LINKER)  -subsystem console -o hello.exe $(OBJS) $(LIBS)\n";
  Write("make/Makefile",
        "# Mirel Makefile for project hello\n"
        "CFLAGS=-I" + Root() + "/include  -g2 \n"
        "CC=" + Root() + "/bin/vot\n"
        "LINKER=" + Root() + "/bin/votlnk\n"
        "OBJS=\\\n\tmain.obj \\\n\tres.res\n"
        "\nLIBS=\n"
        "\nhello.exe:\t$(OBJS) Makefile\n" + link +
        "\n# Build main.c\nMAIN_C=\\\n" + lists[0] + "\n"
        "main.obj: $(MAIN_C) " + src + "/main.c\n"
        "\t$(CC) -c $(CFLAGS) " + src + "/main.c\n"
        "\n# Build 'res.res'\nRES_RC=\\\n" + lists[1] + "\n"
        "res.res:\t$(RES_RC) " + src + "/res.rc\n"
        "\tvrc -I" + src + " -I" + Root() + "/include  " + src + "/res.rc\n"
        "\nlink:\n" + link + "\n");

  EXPECT_EQ(RunMake({"-q"}).exit_code, 199);
  RunResult build = RunMake({});
  ASSERT_EQ(build.exit_code, 0) << build.err;
  EXPECT_EQ(build.err, "");  // the diagnostics file of a clean build is empty
  EXPECT_TRUE(std::filesystem::exists(Path("make/hello.exe")));
  EXPECT_EQ(RunMake({"-q"}).exit_code, 0);

  // A header change makes the target out of date again.
  std::filesystem::last_write_time(Path("src/hdr.h"), std::filesystem::file_time_type::clock::now() +
                                                          std::chrono::seconds(5));
  EXPECT_EQ(RunMake({"-q"}).exit_code, 199);
}

}  // namespace
}  // namespace mirel::votsys
