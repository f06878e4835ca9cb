/*
 * Runs a program with posix_spawnp, optionally capturing its standard output and error through
 * pipes, and waits for it to end. RunProgram opens the pipes and sets up the child's redirections.
 * It then closes the write ends in the parent, so end-of-file arrives once the child is done.
 * Drain reads both pipes together before waitpid collects the status.
 */
#include "votsys/core/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace mirel::votsys {
namespace {

struct Pipe {
  int fd[2] = {-1, -1};
  // O_CLOEXEC keeps the pipe ends out of the child except where dup2 installs them as 1 or 2.
  bool Open() { return pipe2(fd, O_CLOEXEC) == 0; }
  void Close(int i) {
    if (fd[i] >= 0) close(fd[i]);
    fd[i] = -1;
  }
  // Whichever ends are still open are closed, covering each early return.
  ~Pipe() { Close(0); Close(1); }
};

// Reads both pipes until the child has closed them; one at a time could dead-lock when the
// child fills the other.
void Drain(Pipe* out, std::string* out_text, Pipe* err, std::string* err_text) {
  char buffer[8192];
  for (;;) {
    pollfd fds[2];
    int n = 0;
    std::string* targets[2];
    Pipe* pipes[2];
    // Only pipes still open are polled; once both are closed n is 0 and draining ends.
    for (auto [p, t] : {std::pair{out, out_text}, std::pair{err, err_text}}) {
      if (p && p->fd[0] >= 0) {
        fds[n] = {p->fd[0], POLLIN, 0};
        targets[n] = t;
        pipes[n++] = p;
      }
    }
    if (n == 0) return;
    // An interrupted poll is retried; any other failure stops reading.
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < n; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        targets[i]->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        pipes[i]->Close(0);
      }
    }
  }
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& args, const RunOptions& options) {
  RunResult result;
  // An empty argument vector starts nothing and leaves exit_code at -1.
  if (args.empty()) return result;
  std::vector<char*> argv;
  // posix_spawnp takes char pointers; the strings in args outlive the call.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  Pipe out, err;
  // When a pipe cannot be opened, nothing is started and exit_code stays -1.
  if ((options.capture_out && !out.Open()) || (options.capture_err && !err.Open())) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.stdin_file.empty())
    posix_spawn_file_actions_addopen(&actions, 0, options.stdin_file.c_str(), O_RDONLY, 0);
  if (options.capture_out) posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  if (options.capture_err) posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
  if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());

  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Without closing the write ends here, read would never see end-of-file and Drain would block
  // forever.
  out.Close(1);
  err.Close(1);
  if (spawned != 0) return result;

  Drain(options.capture_out ? &out : nullptr, &result.out, options.capture_err ? &err : nullptr,
        &result.err);
  int status = 0;
  // waitpid is retried after EINTR; any other failure leaves exit_code at -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // E.g. a child killed by signal 9 gives 137.
    result.exit_code = 128 + WTERMSIG(status);
  }
  return result;
}

void UsePlainMessagesInChildren() {
  // This changes this process's environment, which the children spawned later inherit through
  // environ.
  setenv("LC_ALL", "C", 1);
}

}  // namespace mirel::votsys
