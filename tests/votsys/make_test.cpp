// make of the compiler system: GNU make whose question mode answers 199 for "not up to date".
#include "tool_fixture.h"

#include <thread>

namespace mirel::votsys {
namespace {

class Make : public ToolTest {};

TEST_F(Make, QuestionAnswers199UntilBuilt) {
  Write("Makefile", "out.txt: in.txt\n\tcp in.txt out.txt\n");
  Write("in.txt", "x\n");
  EXPECT_EQ(Tool("make", {"-q"}).exit_code, 199);
  RunResult build = Tool("make", {});
  ASSERT_EQ(build.exit_code, 0) << build.err;
  EXPECT_EQ(Tool("make", {"-q"}).exit_code, 0);
  // An error stays an error, not "out of date".
  EXPECT_EQ(Tool("make", {"-q", "nosuchtarget"}).exit_code, 2);
}

TEST_F(Make, BuildsHelloThroughTheMakefile) {
  Write("hello.c", "#include <stdio.h>\nint main(void) { puts(\"hi\"); return 0; }\n");
  Write("Makefile",
        "CFLAGS=-I" + Root() + "/include  -g2 \n"
        "CC=" + Root() + "/bin/vot\n"
        "LINKER=" + Root() + "/bin/votlnk\n"
        "OBJS=\\\n\thello.obj\n\nLIBS=\n\n"
        "hello.exe:\t$(OBJS) Makefile\n"
        "\t$(LINKER)  -subsystem console -o hello.exe $(OBJS) $(LIBS)\n\n"
        "hello.obj: " + Path("hello.c") + "\n"
        "\t$(CC) -c $(CFLAGS) " + Path("hello.c") + "\n");
  EXPECT_EQ(Tool("make", {"-q"}).exit_code, 199);
  RunResult build = Tool("make", {});
  ASSERT_EQ(build.exit_code, 0) << build.err;
  EXPECT_EQ(build.err, "");
  EXPECT_TRUE(std::filesystem::exists(Path("hello.exe")));
  EXPECT_EQ(Tool("make", {"-q"}).exit_code, 0);
}

}  // namespace
}  // namespace mirel::votsys
