// mirelc diff and mirelc patch as a person runs them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "diff/text_lines.h"
#include "temp_dir.h"

// The child inherits this process's environment through posix_spawn.
extern char** environ;

namespace mirel {
namespace {

// MIREL_ROOT comes from the build; the test is skipped when the binary is not there.
const std::string kMirelc = std::string(MIREL_ROOT) + "/bin/mirelc";

// Runs mirelc with args, standard output to a file; its exit code.
int Mirelc(std::vector<std::string> args, const std::string& out) {
  args.insert(args.begin(), kMirelc);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard error is discarded, so only the command's standard output reaches out.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // status stays -1 when the spawn fails.
  int status = -1;
  if (posix_spawn(&pid, kMirelc.c_str(), &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Mirelc, DiffPrintsTheScriptAndPatchGivesTheSecondFileBack) {
  if (!ReadFileBytes(kMirelc)) GTEST_SKIP() << "mirelc not built";
  TempDir dir;
  std::string one = dir.Write("one.c", "int main()\n{\n  return 0;\n}\n");
  std::string two =
      dir.Write("two.c", "#include <stdio.h>\nint main()\n{\n  puts(\"hi\");\n  return 0;\n}");
  // Exit code 1 means the files differ, 0 means they are identical, and 2 means one cannot be
  // read. The script goes to standard output.
  EXPECT_EQ(Mirelc({"diff", one, two}, dir.File("script")), 1);
  EXPECT_EQ(dir.Read("script"), "a0 1\n#include <stdio.h>\na2 1\n  puts(\"hi\");\nd4 1\na4 1\n}");
  EXPECT_EQ(Mirelc({"diff", one, one}, dir.File("same")), 0);
  EXPECT_EQ(dir.Read("same"), "");
  EXPECT_EQ(Mirelc({"diff", one, dir.File("missing")}, dir.File("none")), 2);
  EXPECT_EQ(Mirelc({"diff", "-b", "--patch=" + dir.File("patch"), one, two}, dir.File("out")), 1);
  // patch takes the patch, the source and the result file; exit 0 with the result equal to two.c.
  EXPECT_EQ(Mirelc({"patch", dir.File("patch"), one, dir.File("result")}, dir.File("out")), 0);
  EXPECT_EQ(dir.Read("result"), dir.Read("two.c"));
  // Another source: refused without --yes.
  EXPECT_EQ(Mirelc({"patch", dir.File("patch"), two, dir.File("other")}, dir.File("out")), 1);
  EXPECT_EQ(dir.Read("other"), "<none>");
}

}  // namespace
}  // namespace mirel
