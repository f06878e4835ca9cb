/*
 * Tests how the program's command line is split into words and how a pre-scan picks out options
 * before start-up. It also tests the opening of the files the line names. The file tests run
 * OpenCommandLineFiles in a temporary directory, with FileArgumentHooks wired to fixture fields so
 * that each open, debug launch and directory change is recorded instead of acted on. The current
 * directory is a plain string that changeDirectory overwrites, so a test can check where it ends
 * up.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/scripted_host.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

TEST(CommandLineWords, QuotedWordsKeepTheirBlanks) {
  // Blanks and tabs both separate words, and leading or trailing blanks leave no empty words.
  auto words = SplitCommandLine("  a.c\t\"my file.c\"  -f ");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].text, "a.c");
  EXPECT_EQ(words[1].text, "my file.c");
  EXPECT_TRUE(words[1].quoted);
  EXPECT_EQ(words[2].text, "-f");
  const char* argv[] = {"mirel", "my file.c", "b.c"};
  // argv[0] is skipped, and only the argument holding a blank is quoted on joining.
  EXPECT_EQ(JoinArguments(3, argv), "\"my file.c\" b.c");
}

TEST(PreScan, ProjectTakesTheRestAndEmptiesTheLine) {
  SessionFlags flags;
  flags.secondaryInstance = true;
  std::string line = "/prj:Demo Project";
  // /prj: takes the whole rest of the line, blanks included, as the project name, empties the line
  // and clears secondaryInstance.
  auto request = PreScanCommandLine(line, flags);
  EXPECT_EQ(request.project, "Demo Project");
  EXPECT_TRUE(line.empty());
  EXPECT_FALSE(flags.secondaryInstance);
}

TEST(PreScan, ProcessEventAndFileOptions) {
  // restore stands for both restoreOpenFiles and saveSettingsOnExit, which the loop expects to
  // agree.
  struct Case {
    const char* line;
    std::optional<long> pid, event;
    bool restore, secondary;
  } cases[] = {
      {"-p 1234 -e 56", 1234, 56, false, true},
      {"/D\t77", 77, std::nullopt, false, true},
      {"/p12", 12, std::nullopt, false, true},
      {"-f a.c", std::nullopt, std::nullopt, false, false},
      {"/x a.c", std::nullopt, std::nullopt, true, false},
      // Paths are not options on this system.
      {"/d1/p2/x.c /home/f.c my-file.c", std::nullopt, std::nullopt, true, false},
  };
  for (const auto& c : cases) {
    // Flags start fresh for each case, so the expectations show what that line alone sets.
    SessionFlags flags;
    std::string line = c.line;
    auto request = PreScanCommandLine(line, flags);
    EXPECT_EQ(request.processId, c.pid) << c.line;
    EXPECT_EQ(request.event, c.event) << c.line;
    EXPECT_EQ(flags.restoreOpenFiles, c.restore) << c.line;
    EXPECT_EQ(flags.saveSettingsOnExit, c.restore) << c.line;
    EXPECT_EQ(flags.secondaryInstance, c.secondary) << c.line;
    // Unlike /prj:, these options leave the line exactly as given.
    EXPECT_EQ(line, c.line);
  }
  // /w counts only as a word of its own, not as the start of a path.
  EXPECT_TRUE(HasQuietOption("a.c /w"));
  EXPECT_FALSE(HasQuietOption("/work/a.c"));
}

struct FilesFixture : ::testing::Test {
  fs::path dir;
  ScriptedHost host;
  SessionFlags flags;
  std::vector<std::string> opened;
  std::string debugged, debugArgs, cwd;
  FileArgumentHooks hooks;

  void SetUp() override {
    // The process id in the name keeps test processes running at once from sharing a directory.
    dir = fs::temp_directory_path() / ("mirel-cmdline-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    cwd = dir.string();
    // A path counts as open once the open hook has seen it, so a second mention of the same file
    // is not opened twice.
    hooks.isOpen = [this](const std::string& p) { return std::count(opened.begin(), opened.end(), p) > 0; };
    hooks.open = [this](const std::string& p) {
      opened.push_back(p);
      return true;
    };
    hooks.debugExecutable = [this](const std::string& p, const std::string& a) {
      debugged = p;
      debugArgs = a;
    };
    hooks.currentDirectory = [this] { return cwd; };
    // Relative names are resolved here, whatever cwd holds at the time.
    hooks.startDirectory = dir.string();
    hooks.changeDirectory = [this](const std::string& d) {
      cwd = d;
      return true;
    };
  }
  void TearDown() override { fs::remove_all(dir); }
  // Creates a one-line file under the fixture directory, making its parent directories, and
  // returns its full path.
  std::string Make(const std::string& name) {
    fs::path p = dir / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x\n";
    return p.string();
  }
};

TEST_F(FilesFixture, WildcardsQuotedNamesAndMissingFiles) {
  std::string a = Make("a.c"), b = Make("b.c"), h = Make("x.h"), blank = Make("my file.c");
  // x.h does not match *.c, and nothere.c yields the only message; the count of 3 leaves out names
  // already opened earlier in the line.
  int n = OpenCommandLineFiles(host, "*.c \"my file.c\" a.c nothere.c /n", flags, hooks);
  // "my file.c" matches the wildcard first; the quoted word finds it open already.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(opened, (std::vector<std::string>{a, b, blank}));
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{"[nothere.c]: incorrect file name"}));
  EXPECT_FALSE(flags.showFilesBar);
  EXPECT_FALSE(flags.saveSettingsOnExit);
  EXPECT_TRUE(flags.restoreOpenFiles);
  // cwd ends where it started.
  EXPECT_EQ(cwd, dir.string());
}

TEST_F(FilesFixture, RelativeNamesAreFoundWhereTheUserStartedNotInTheLastProject) {
  std::string here = Make("main.c");
  Make("project/main.c");
  Make("project/only.c");
  cwd = (dir / "project").string();
  // main.c is taken from the start directory, not from cwd's project directory, and only.c, which
  // exists only under project, is reported missing.
  EXPECT_EQ(OpenCommandLineFiles(host, "main.c only.c", flags, hooks), 1);
  EXPECT_EQ(opened, std::vector<std::string>{here});
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{"[only.c]: incorrect file name"}));
  EXPECT_EQ(cwd, (dir / "project").string());
}

TEST_F(FilesFixture, MoreThanThreeFilesShowTheFilesBar) {
  for (auto name : {"1.c", "2.c", "3.c", "4.c"}) Make(name);
  // Three files leave the bar off; it appears only from four files upward.
  EXPECT_EQ(OpenCommandLineFiles(host, "1.c 2.c 3.c", flags, hooks), 3);
  EXPECT_FALSE(flags.showFilesBar);
  opened.clear();
  EXPECT_EQ(OpenCommandLineFiles(host, "1.c 2.c 3.c 4.c", flags, hooks), 4);
  EXPECT_TRUE(flags.showFilesBar);
}

TEST_F(FilesFixture, QuietOptionClearsSplashRestoreAndSave) {
  // /w alone opens nothing.
  EXPECT_EQ(OpenCommandLineFiles(host, "/w", flags, hooks), 0);
  EXPECT_FALSE(flags.showSplash);
  EXPECT_FALSE(flags.restoreOpenFiles);
  EXPECT_FALSE(flags.saveSettingsOnExit);
}

TEST_F(FilesFixture, FirstFileAnExecutableIsDebuggedWithTheRestAsArguments) {
  std::string exe = Make("bin/PROG.EXE");
  Make("a.c");
  // A first file ending in .EXE goes to debugExecutable, the remaining words are joined with
  // single blanks and without quotes, and cwd moves to the executable's directory.
  EXPECT_EQ(OpenCommandLineFiles(host, "bin/PROG.EXE a.c  -x \"two words\"", flags, hooks), 0);
  EXPECT_EQ(debugged, exe);
  EXPECT_EQ(debugArgs, "a.c -x two words");
  EXPECT_EQ(cwd, (dir / "bin").string());
  EXPECT_TRUE(opened.empty());

  // The test is case-sensitive, as the open command's: a lower-case name opens as a document.
  std::string lower = Make("prog.exe");
  debugged.clear();
  EXPECT_EQ(OpenCommandLineFiles(host, lower, flags, hooks), 1);
  EXPECT_TRUE(debugged.empty());
}

}  // namespace
}  // namespace mirel
