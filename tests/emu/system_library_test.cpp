// Programs built by the compiler system at test time run under the emulator against our
// kernel32, msvcrt and user32: their output must be what the same source gives built for
// Linux, or, where Linux has no such function, what Windows documents.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "emu_test_support.h"
#include "votsys/core/process.h"

namespace mirel::emu {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SystemLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name joins the test name and the process id, so concurrent runs do not share a
    // directory.
    dir_ = fs::temp_directory_path() /
           ("mirel-syslib-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "-" + std::to_string(::getpid()));
    // Clearing first removes anything left behind by an earlier run with the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static fs::path Source(const std::string& name) {
    return fs::path(MIREL_FIXTURES) / "syslib" / (name + ".c");
  }

  votsys::RunResult Run(const std::vector<std::string>& command) const {
    // Both outputs are captured and every command runs in the test directory. The link step's
    // relative name.obj and name.exe therefore resolve there.
    votsys::RunOptions options = votsys::Capture(true, true);
    options.cwd = dir_.string();
    return votsys::RunProgram(command, options);
  }

  // Compiles and links name.c with vot and votlnk into the test directory.
  bool BuildForWindows(const std::string& name) {
    std::string root = MIREL_ROOT;
    auto compile = Run({root + "/bin/vot", "-c", "-I" + root + "/include", Source(name).string()});
    EXPECT_EQ(compile.exit_code, 0) << compile.err;
    auto link = Run({root + "/bin/votlnk", "-subsystem", "console", "-o", name + ".exe",
                     name + ".obj"});
    EXPECT_EQ(link.exit_code, 0) << link.err;
    // The build counts as successful only if both steps exit with 0. The failures are already
    // reported above.
    return compile.exit_code == 0 && link.exit_code == 0;
  }

  RunOutcome RunInEmulator(const std::string& name) {
    // No processor is set here, unlike TestOptions, so these programs always take the default.
    MachineOptions options;
    options.commandLine = name + ".exe";
    options.directory = dir_.string();
    options.systemDir = EMU_SYSTEM_DIR;
    return RunToEnd(options);
  }

  votsys::RunResult RunLinuxBuild(const std::string& name) {
    // The same source is built with the host compiler, with -lm for the math functions.
    auto compile = Run({"cc", "-std=gnu11", "-o", name + ".linux", Source(name).string(), "-lm"});
    EXPECT_EQ(compile.exit_code, 0) << compile.err;
    return Run({(dir_ / (name + ".linux")).string()});
  }

  fs::path dir_;
};

TEST_F(SystemLibrary, FaultsOnceFoundStayMended) {
  ASSERT_TRUE(BuildForWindows("faults"));
  RunOutcome run = RunInEmulator("faults");
  std::istringstream lines(run.out);
  std::string line;
  // Only these leading lines are checked, in order. Any lines after them are ignored.
  std::vector<std::string> expected = {
      "p: 21 [            0040100A|]",
      "backslash: through backslashes",
      "module: drive 1, name faults.exe",
      "beside the program: found",
      "fmod: 1 1",  // exact remainders, as glibc gives them
      "setlocale: NULL C",
      "errno: 2 NULL",
  };
  for (const std::string& want : expected) {
    // ASSERT stops at the first missing line instead of comparing against stale text.
    ASSERT_TRUE(std::getline(lines, line)) << "missing: " << want;
    EXPECT_EQ(line, want);
  }
  EXPECT_EQ(run.exitCode, 0u);
}

TEST_F(SystemLibrary, FamiliesGiveWhatTheirLinuxBuildGives) {
  for (const char* family : {"strings", "math", "time", "files", "process"}) {
    SCOPED_TRACE(family);
    ASSERT_TRUE(BuildForWindows(family));
    RunOutcome windows = RunInEmulator(family);
    votsys::RunResult linux = RunLinuxBuild(family);
    EXPECT_EQ(windows.out, linux.out);
    EXPECT_EQ(windows.err, linux.err);
    // The host exit code is an int, so it is converted to match the emulator's unsigned code.
    EXPECT_EQ(windows.exitCode, static_cast<uint32_t>(linux.exit_code));
  }
}

TEST_F(SystemLibrary, WindowsOnlyFamiliesGiveTheDocumentedResults) {
  for (const char* family : {"kernel32", "user32"}) {
    SCOPED_TRACE(family);
    ASSERT_TRUE(BuildForWindows(family));
    RunOutcome run = RunInEmulator(family);
    // Windows-only families have no host build to compare with. Their output is compared against a
    // stored expected file instead.
    EXPECT_EQ(run.out, ReadText(fs::path(MIREL_FIXTURES) / "syslib" / (std::string(family) + ".expected")));
    EXPECT_EQ(run.exitCode, 0u);
  }
}

TEST_F(SystemLibrary, MessageBoxTalksOnTheErrorOutput) {
  ASSERT_TRUE(BuildForWindows("user32"));
  EXPECT_EQ(RunInEmulator("user32").err, "Caption: Something to say\n");
}

TEST_F(SystemLibrary, EveryMissingImportIsNamedBeforeTheProgramIsRefused) {
  ASSERT_TRUE(BuildForWindows("missing_imports"));
  MachineOptions options;
  options.commandLine = "missing_imports.exe";
  options.directory = dir_.string();
  options.systemDir = EMU_SYSTEM_DIR;
  std::string error;
  uint32_t code = 0;
  // The third argument receives the code that creation fails with.
  EXPECT_EQ(Machine::Create(options, error, &code), nullptr);
  // All three missing imports are listed in one error, each with its DLL and the module that needs
  // it.
  EXPECT_EQ(error,
            "3 imports are missing:\n"
            "  GetNumaHighestNodeNumber is not in KERNEL32.dll (needed by missing_imports.exe)\n"
            "  _cgets is not in msvcrt.dll (needed by missing_imports.exe)\n"
            "  GetDesktopWindow is not in USER32.dll (needed by missing_imports.exe)");
  EXPECT_EQ(code, static_cast<uint32_t>(ERROR_PROC_NOT_FOUND));
}

TEST_F(SystemLibrary, VotrunAnswersHelpAndVersionWithoutLookingForAProgram) {
  std::string votrun = std::string(MIREL_ROOT) + "/bin/votrun";
  auto help = Run({votrun, "--help"});
  EXPECT_EQ(help.exit_code, 0);
  // rfind at position 0 is a prefix test, so the help text must begin with "usage: votrun".
  EXPECT_EQ(help.out.rfind("usage: votrun", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  auto version = Run({votrun, "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("votrun ", 0), 0u);
  auto bad = Run({votrun, "--frobnicate"});
  // An unknown option exits with 2 and points to --help on the error output.
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(bad.err, "votrun: unknown option --frobnicate\nTry 'votrun --help'.\n");
}

}  // namespace
}  // namespace mirel::emu
