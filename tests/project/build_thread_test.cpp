// The build thread: its checks before make runs, the fallback diagnostics file, the stop request
// and the outcome handed to the UI thread.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "platform/scripted_host.h"
#include "project/build_thread.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// A fresh temporary directory serves as the make directory. The default job runs "make -k" there,
// with app.err inside it as the diagnostics file.
class BuildThreadTest : public ::testing::Test {
 protected:
  BuildThreadTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirel-thread-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    job = {"make -k", dir, dir + "/app.err"};
  }
  ~BuildThreadTest() override { std::filesystem::remove_all(dir); }

  // Runs the job on the test thread with a stop flag that is never set. It then runs the work the
  // job posted to the host, so messages and output changes are visible to the checks.
  BuildOutcome Run(MakeRunner runner) {
    std::atomic<bool> stop = false;
    BuildOutcome out = RunBuildJob(host, job, runner, stop);
    host.RunPosted();
    return out;
  }

  ScriptedHost host;
  std::string dir;
  BuildJob job;
  std::vector<std::string> calls;
  // Returns a fake make runner that logs its command line, directory and diagnostics file joined
  // by '|'. It reports a run that started and was not stopped, ending with `code`.
  MakeRunner exits(int code) {
    return [this, code](const std::string& line, const std::string& d, const std::string& err,
                        const std::atomic<bool>&) {
      calls.push_back(line + "|" + d + "|" + err);
      return MakeRun{true, false, code};
    };
  }
};

// Output left by an earlier build ("old") is cleared, and the runner's exit code comes back
// unchanged as the result.
TEST_F(BuildThreadTest, MakeRunsInTheMakeDirectoryIntoAFreshDiagnosticsFile) {
  host.output = {"old"};
  BuildOutcome out = Run(exits(2));
  EXPECT_EQ(calls, std::vector<std::string>{"make -k|" + dir + "|" + dir + "/app.err"});
  EXPECT_TRUE(out.ran);
  EXPECT_EQ(out.result, 2);
  EXPECT_GE(out.timeMs, 0);
  EXPECT_TRUE(host.output.empty());
  EXPECT_TRUE(host.Messages().empty());
}

// The missing directory is reported, and the runner is never called.
TEST_F(BuildThreadTest, AMissingMakeDirectoryRunsNothing) {
  job.makeDir = dir + "/Missing";
  BuildOutcome out = Run(exits(0));
  EXPECT_FALSE(out.ran);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(host.Messages(), std::vector<std::string>{
                                 "The make directory " + dir +
                                 "/Missing\ndoes not exist.\nImpossible to run make\n"});
}

// The diagnostics file's folder does not exist, so the job switches to errout.err in the make
// directory, reports the switch and still runs make with the fallback.
TEST_F(BuildThreadTest, AnUnwritableDiagnosticsFileFallsBackToErroutInTheMakeDirectory) {
  job.errorFile = dir + "/NoDir/App.err";
  BuildOutcome out = Run(exits(0));
  EXPECT_EQ(out.errorFile, dir + "/errout.err");
  EXPECT_EQ(calls.size(), 1u);
  ASSERT_EQ(host.Messages().size(), 1u);
  std::string expected = "Unable to open messages file " + dir +
                         "/NoDir/App.err for writing\nDefaulting to " + dir + "/errout.err";
  // The reported message is all lower case, so the expected text is lowered too. The cast to
  // unsigned char keeps std::tolower defined for every byte value.
  for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(host.Messages()[0], expected);
}

// A directory named errout.err makes the fallback unopenable as well. A second message follows the
// first, and make is never run.
TEST_F(BuildThreadTest, WhenTheFallbackCannotBeWrittenEitherNothingRuns) {
  job.errorFile = dir + "/NoDir/App.err";
  std::filesystem::create_directory(dir + "/errout.err");
  BuildOutcome out = Run(exits(0));
  EXPECT_FALSE(out.ran);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(host.Messages().size(), 2u);
  EXPECT_EQ(host.Messages()[1],
            "Impossible to open that too...\nThe environment is screwed up. I quit");
}

TEST_F(BuildThreadTest, AProgramThatCannotStartIsReportedAndShowsNoResults) {
  // A default MakeRun stands for a program that did not start. The catalogue message is formatted
  // with the command line, and no diagnostics file is left behind.
  BuildOutcome out = Run([](auto&, auto&, auto&, auto&) { return MakeRun{}; });
  EXPECT_FALSE(out.ran);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{FormatText(1157, "make -k")});
  EXPECT_FALSE(std::filesystem::exists(job.errorFile));
}

// Runs a job on a real thread. The runner spins until a stop is requested, then reports a stopped
// run.
TEST_F(BuildThreadTest, AStopRequestEndsTheRunAndTheOutcomeReachesTheUiThread) {
  BuildThread thread;
  std::atomic<bool> waiting = false;
  std::optional<BuildOutcome> done;
  ASSERT_TRUE(thread.Start(
      host, job,
      [&](auto&, auto&, auto&, const std::atomic<bool>& stop) {
        waiting = true;
        while (!stop) std::this_thread::yield();
        return MakeRun{true, true, -1};
      },
      [&](BuildOutcome o) { done = o; }));
  EXPECT_TRUE(thread.Running());
  // A second Start while a job is still running is refused.
  EXPECT_FALSE(thread.Start(host, job, exits(0), [](BuildOutcome) {}));
  while (!waiting) std::this_thread::yield();
  thread.RequestStop();
  thread.Join();
  // The completion callback arrives through the host's posted work, which runs here on the test
  // thread standing in for the UI thread.
  host.RunPosted();
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->stopped);
  EXPECT_FALSE(thread.Running());
}

}  // namespace
}  // namespace mirel
