// The console window's program: output as it comes, typed input, and how it ended.
#include "ide/console_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace mirel {
namespace {

// Polls until the program ended (at most a few seconds); everything it wrote.
std::string RunOut(ConsoleRun& run) {
  std::string out;
  for (int i = 0; i < 500 && run.Poll(); ++i) {
    out += run.TakeOutput();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return out + run.TakeOutput();
}

TEST(ConsoleRun, OutputAndErrorsComeInOrderTypedLinesGoInAndTheEndIsTold) {
  ConsoleRun run;
  ASSERT_TRUE(run.Start({"sh", "-c", "echo first; read line; echo \"got $line\"; echo oops >&2; exit 3"}, "/tmp"));
  EXPECT_TRUE(run.Running());
  EXPECT_FALSE(run.Ending());
  run.Send("typed text");
  EXPECT_EQ(RunOut(run), "first\ngot typed text\noops\n");
  EXPECT_FALSE(run.Running());
  EXPECT_EQ(run.Ending(), "Program ended with code 3");
}

TEST(ConsoleRun, StoppingEndsTheProgramAndAMissingOneSaysSo) {
  ConsoleRun run;
  ASSERT_TRUE(run.Start({"sleep", "30"}, ""));
  run.Stop();
  EXPECT_FALSE(run.Running());
  EXPECT_EQ(run.Ending(), "Program ended by signal 9");

  ConsoleRun missing;
  EXPECT_FALSE(missing.Start({"/nonexistent/program"}, ""));
  EXPECT_NE(missing.TakeOutput().find("Impossible to start /nonexistent/program"), std::string::npos);
  EXPECT_FALSE(missing.Running());
}

}  // namespace
}  // namespace mirel
