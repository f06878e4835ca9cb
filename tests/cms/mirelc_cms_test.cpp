// mirelc cms run as a user runs it: a project's history kept with the console alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "diff/text_lines.h"

namespace fs = std::filesystem;

namespace mirel {
namespace {

// The console output and the exit status of one run; status stays -1 when the pipe can't be opened
// or the process doesn't exit normally.
struct Outcome {
  std::string out;
  int status;
};

class MirelcCms : public ::testing::Test {
 protected:
  void SetUp() override {
    // One directory per process, emptied first so that a tree left by an earlier run with the same
    // id can't change the results.
    dir = fs::temp_directory_path() / ("mirelc_cms_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  Outcome Run(const std::string& args) {
    // The shell moves into the test directory so that the file names in args resolve there, and
    // 2>&1 sends error messages into out, where the checks look for them.
    const std::string command = "cd '" + dir.string() + "' && " + std::string(MIREL_ROOT) +
                                "/bin/mirelc cms " + args + " 2>&1";
    Outcome run{"", -1};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = pclose(pipe);
    // WEXITSTATUS only means something after a normal exit, so a run ended by a signal reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(WriteFileBytes((dir / name).string(), text));
  }
  std::string Read(const std::string& name) {
    return ReadFileBytes((dir / name).string()).value_or("<missing>");
  }
  fs::path dir;
};

TEST_F(MirelcCms, PutGetLocksNamesAndTheLog) {
  Write("a.c", "int a;\n");
  Write("b.c", "int b;\n");
  // The CMS directory is made on --yes; both files get their first revision.
  Outcome put = Run("put a.c b.c -m first --user=joe --yes");
  ASSERT_EQ(put.status, 0) << put.out;
  EXPECT_TRUE(fs::exists(dir / "CMS" / "a.c"));
  Outcome name = Run("name a.c first 1.1 --user=joe");
  EXPECT_EQ(name.status, 0) << name.out;
  // Binding the same name a second time is refused with status 2 and a message naming the binding
  // that already exists.
  Outcome again = Run("name a.c first 1.1 --user=joe");
  EXPECT_EQ(again.status, 2) << again.out;
  EXPECT_NE(again.out.find("symbolic name first already bound to 1.1"), std::string::npos);

  Outcome lock = Run("lock a.c -r 1.1 --user=joe");
  EXPECT_EQ(lock.status, 0) << lock.out;
  // A second user can't lock a revision that is already locked; the refusal is status 2.
  Outcome taken = Run("lock a.c -r 1.1 --user=ann");
  EXPECT_EQ(taken.status, 2);
  EXPECT_NE(taken.out.find("Version 1.1 locked by joe"), std::string::npos) << taken.out;
  EXPECT_EQ(Run("unlock a.c -r 1.1 --user=joe").status, 0);

  // A quiet get over an existing file stops (1); -f overwrites.
  Write("a.c", "changed\n");
  // Without -f, a quiet get leaves the changed working file as it is and exits with 1.
  EXPECT_EQ(Run("get a.c -q --user=joe").status, 1);
  EXPECT_EQ(Read("a.c"), "changed\n");
  EXPECT_EQ(Run("get a.c -r first -f -q --user=joe").status, 0);
  EXPECT_EQ(Read("a.c"), "int a;\n");
  EXPECT_EQ(Run("get a.c -r 1.1 -o copy.c --user=joe").status, 0);
  EXPECT_EQ(Read("copy.c"), "int a;\n");

  Outcome log = Run("oplog --op=lock");
  EXPECT_EQ(log.status, 0);
  EXPECT_NE(log.out.find("1 operations selected"), std::string::npos) << log.out;
  Outcome listing = Run("log a.c");
  EXPECT_NE(listing.out.find("symbols:  first:1.1"), std::string::npos) << listing.out;
  // A missing file and an unknown command both end with status 2.
  EXPECT_EQ(Run("get missing.c --user=joe").status, 2);
  EXPECT_EQ(Run("frobnicate a.c").status, 2);
}

}  // namespace
}  // namespace mirel
