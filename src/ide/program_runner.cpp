/*
 * Starts other programs from an argument vector without a shell, either waiting for their exit
 * status or leaving them to run on their own. Both paths use Pointers to turn the strings into the
 * null-terminated char* array that exec needs. RunAndWait spawns the program with posix_spawnp and
 * blocks in waitpid. StartProgram forks twice so the program becomes an orphan, and it learns
 * whether exec failed through a close-on-exec pipe.
 */
#include "ide/program_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mirel {
namespace {

// The pointers borrow the strings' buffers, so argv must outlive the returned vector; the trailing
// nullptr ends the list as exec requires.
std::vector<char*> Pointers(const std::vector<std::string>& argv) {
  std::vector<char*> p;
  for (const auto& a : argv) p.push_back(const_cast<char*>(a.c_str()));
  p.push_back(nullptr);
  return p;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& dir) {
  if (argv.empty()) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  auto args = Pointers(argv);
  pid_t pid = -1;
  // posix_spawnp searches PATH for args[0] and hands on the parent's environment; a nonzero rc
  // means no child exists, so -1 is returned.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

int RunAndWait(const std::vector<std::string>& argv) {
  pid_t pid = Spawn(argv, "");
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A child ended by a signal has no exit status and also yields -1, the same value as a failed
  // start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool StartProgram(const std::vector<std::string>& argv, const std::string& dir) {
  if (argv.empty()) return false;
  auto args = Pointers(argv);
  // Nobody waits for the program: it runs as a grandchild that init reaps. A pipe closed on exec
  // tells whether the exec worked.
  int report[2];
  // With O_CLOEXEC the grandchild's write end closes when execvp succeeds, so the parent then
  // reads end-of-file.
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  pid_t middle = fork();
  if (middle == 0) {
    // The middle child exits at once, so the grandchild is orphaned and the caller never has to
    // reap it.
    if (fork() == 0) {
      if (dir.empty() || chdir(dir.c_str()) == 0) execvp(args[0], args.data());
      // This is reached only when chdir or execvp failed; one byte on the pipe tells the parent.
      char failed = 1;
      (void)!write(report[1], &failed, 1);
      _exit(127);
    }
    _exit(0);
  }
  // The parent must drop its own write end, or the read below would never see end-of-file.
  close(report[1]);
  if (middle > 0) waitpid(middle, nullptr, 0);
  char failed = 0;
  // read returns 0 only when every write end closed with no byte written, meaning the exec worked;
  // a failure byte, a read error or a failed fork gives false.
  bool started = middle > 0 && read(report[0], &failed, 1) == 0;
  close(report[0]);
  return started;
}

}  // namespace mirel
