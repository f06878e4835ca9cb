/*
 * Checks SplitCommandLine and QuoteCommandArgument, which follow the Windows command-line quoting
 * rules, and RunHidden. RunHidden starts a program from such a line or from an argument vector
 * without a shell, with optional output files, working directory, time-out and stop request. It
 * reports whether the program started, exited or timed out, along with its exit code and errno.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mirel {
namespace {

namespace fs = std::filesystem;

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"  a\tb   c ", {"a", "b", "c"}},
      {R"(vot -Fo"my dir/x.tmp" "c:\src\my file.c")", {"vot", "-Fomy dir/x.tmp", R"(c:\src\my file.c)"}},
      {R"(a\\b c\d)", {R"(a\\b)", R"(c\d)"}},
      {R"("a\"b" c)", {R"(a"b)", "c"}},
      {R"(a\\\\"b c" d)", {R"(a\\b c)", "d"}},
      {R"(a\\\"b)", {R"(a\"b)"}},
      {R"("" x)", {"", "x"}},
      {R"("say ""hi""" y)", {R"(say "hi")", "y"}},
      {R"(a"b c"d)", {"ab cd"}},
      {R"("unclosed  quote)", {"unclosed  quote"}},
  };
  // Backslashes are literal unless a quote follows them. Before a quote, 2n backslashes give n and
  // the quote toggles quoting, while 2n+1 give n and a literal quote, so a\\\"b yields a\"b.
  // Inside quotes "" gives one quote, and an unclosed quote runs to the end.
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(QuoteCommandArgument, SplitGivesEachArgumentBack) {
  const std::vector<std::string> args = {
      "plain", "", "with blank", "tab\there", R"(q"uote)", R"(dir\)", R"(dir with blank\)",
      R"(a\\"b)", R"(x" -Fo/home/u/.profile "y.c)", R"(\\server\share)", R"(\")"};
  std::string line;
  // Each argument quoted and joined by blanks must split back exactly, including the empty one,
  // trailing backslashes, a UNC-style path and one hiding a fake -Fo option between quotes.
  for (const auto& a : args) line += QuoteCommandArgument(a) + " ";
  EXPECT_EQ(SplitCommandLine(line), args);
  EXPECT_EQ(QuoteCommandArgument("my file.c"), "\"my file.c\"");
  // Arguments with no blank or quote stay unquoted.
  EXPECT_EQ(QuoteCommandArgument("/src/main.c"), "/src/main.c");
}

class RunHiddenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and test name in the directory name keep tests apart.
    dir_ = fs::temp_directory_path() /
           ("mirel_process_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

TEST_F(RunHiddenTest, PassesArgumentsWithoutAShellAndReturnsTheExitCode) {
  RunOptions o;
  o.stdoutFile = Path("out.txt");
  // The $ and the ; reach the program as they stand: no shell reads the line.
  RunResult r = RunHidden(R"(sh -c "printf '%s|' \"$0\" \"$1\"; exit 7" "a b;$HOME" `x`)", o);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(Read(o.stdoutFile), "a b;$HOME|`x`|");
}

TEST_F(RunHiddenTest, RedirectsBothStreamsRunsInTheDirectoryAndClosesOtherFiles) {
  RunOptions o;
  o.workingDir = dir_.string();
  o.stdoutFile = Path("both.txt");
  // Both streams go to one file, so the stderr line appears between the stdout lines.
  o.stderrFile = o.stdoutFile;
  RunResult r = RunHidden(
      R"(sh -c "pwd; echo err >&2; ls /proc/self/fd | wc -l; read x || echo no-input")", o);
  ASSERT_EQ(r.exitCode, 0);
  // stdin, stdout, stderr and the directory ls itself reads.
  EXPECT_EQ(Read(o.stdoutFile), dir_.string() + "\nerr\n4\nno-input\n");

  o.stderrFile = Path("err.txt");
  // The output file is rewritten on each run, so only "out" remains, while stderr now goes to its
  // own file.
  RunHidden(R"(sh -c "echo out; echo err >&2")", o);
  EXPECT_EQ(Read(o.stdoutFile), "out\n");
  EXPECT_EQ(Read(o.stderrFile), "err\n");
}

TEST_F(RunHiddenTest, ReportsAProgramThatCannotStart) {
  // A missing program is not started, has exit code -1 and reports ENOENT, and an empty line
  // starts nothing.
  RunResult r = RunHidden(Path("no-such-program"));
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.exitCode, -1);
  EXPECT_EQ(r.error, ENOENT);
  EXPECT_FALSE(RunHidden("").started);
}

TEST_F(RunHiddenTest, ATimeOutEndsTheWholeProcessGroup) {
  RunOptions o;
  o.timeoutMs = 200;
  // The child the shell leaves behind would write the file if it survived the time-out.
  std::string marker = Path("survived");
  // After the 200 ms time-out the shell's background child would touch the marker at the
  // one-second mark if it were still running.
  RunResult r = RunHidden("sh -c \"(sleep 1; touch " + marker + ") & sleep 30\"", o);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.exitCode, -1);
  // Waiting 1.5 s more gives that child time to have written the marker had it survived.
  RunHidden("sleep 1.5");
  EXPECT_FALSE(fs::exists(marker));

  // A program killed by a signal counts as started but not exited.
  RunResult killed = RunHidden(R"(sh -c "kill -9 $$")");
  EXPECT_TRUE(killed.started);
  EXPECT_FALSE(killed.exited);
}

}  // namespace
}  // namespace mirel
