// The console subcommands over the scanners, run as a user runs them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace mirel {
namespace {

struct Outcome {
  std::string out;
  int status;
};

// Runs the mirelc binary under MIREL_ROOT through the shell, with stderr merged into the output.
// The status is -1 if the pipe can't be opened or the process doesn't exit normally.
Outcome Mirelc(const std::string& args) {
  std::string command = std::string(MIREL_ROOT) + "/bin/mirelc " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  Outcome run{"", -1};
  if (!pipe) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class MirelcLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the XXXXXX in place, so pattern names the new directory afterwards.
    char pattern[] = "/tmp/mirelc-language-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
    return dir + "/" + name;
  }
  std::string dir;
};

TEST_F(MirelcLanguageTest, FunctionsCheckAndGrep) {
  std::string good = Write("good.c", "int f(int a)\r\n{\r\n  return a;\r\n}\r\nint g(void) { }\r\n");
  // Each function's row gives its name, then the one-based lines of its name, its opening brace
  // and its closing brace. The CRLF line ends don't shift these lines.
  EXPECT_EQ(Mirelc("functions " + good).out, "f\t1\t2\t4\ng\t5\t5\t5\n");
  Outcome ok = Mirelc("check " + good);
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "");

  std::string bad = Write("bad.c", "int f(void) {\n  g(a; b);\n}\n");
  Outcome failed = Mirelc("check " + bad);
  EXPECT_EQ(failed.status, 1);
  // A failed check exits with 1 and prints the file path, then the message with its line.
  EXPECT_EQ(failed.out, bad + ": Syntax error line 2\n");

  Outcome found = Mirelc("grep 'g\\([a-z]+' " + good);
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.out, "5:4:6\n");
  // grep exits with 0 when something matches, 1 when nothing matches, and 2 for a pattern that
  // won't compile, printing the pattern's error.
  EXPECT_EQ(Mirelc("grep zzz " + good).status, 1);
  Outcome badPattern = Mirelc("grep '(a' " + good);
  EXPECT_EQ(badPattern.status, 2);
  EXPECT_EQ(badPattern.out, "Mismatched ()\n");
}

}  // namespace
}  // namespace mirel
