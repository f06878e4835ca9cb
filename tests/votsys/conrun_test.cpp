// conrun in a compiler root of its own, with and without the emulator beside it.
#include "tool_fixture.h"

namespace mirel::votsys {
namespace {

class Conrun : public ToolTest {
 protected:
  // A root holding a copy of conrun, so that its votrun is the one the test puts there.
  RunResult RunConrun(const std::vector<std::string>& args) {
    std::filesystem::create_directories(dir_ / "root/bin");
    std::filesystem::copy_file(Root() + "/bin/conrun", dir_ / "root/bin/conrun",
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> command = {Path("root/bin/conrun")};
    command.insert(command.end(), args.begin(), args.end());
    RunOptions options = Capture(true, true);
    options.stdin_file = Write("return.txt", "\n");
    return RunProgram(command, options);
  }
};

TEST_F(Conrun, RunsThroughVotrunAndWaitsForReturn) {
  Write("root/bin/votrun", "#!/bin/sh\necho \"emulated $1 $2\"\nexit 3\n");
  std::filesystem::permissions(Path("root/bin/votrun"), std::filesystem::perms::owner_all);
  RunResult run = RunConrun({"hello.exe", "one two"});
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.out, "emulated hello.exe one two\n\nhello.exe ended with code 3. Press Return to continue.");
}

TEST_F(Conrun, WithoutEmulatorSaysSo) {
  RunResult run = RunConrun({"hello.exe"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("cannot run the Windows program hello.exe"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Press Return to continue."), std::string::npos);
  EXPECT_EQ(RunConrun({}).exit_code, 2);
}

}  // namespace
}  // namespace mirel::votsys
