/*
 * Starts a host program with posix_spawnp, with its stdout and stderr (and, for WriteInput, its
 * stdin) tied to pipes. The caller then polls it: Poll drains the output pipes into the guest's
 * fds 1 and 2 without blocking, and reaps the child with WNOHANG. For ReadOutput, the stdout pipe
 * is kept instead as the stream the caller takes with TakeStream, and Poll never drains it. Pipes
 * open close-on-exec; the spawn's dup2 gives the child only its 0, 1 and 2.
 */
#include "emu/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "emu/machine.h"

namespace mirel::emu {
namespace {

struct Pipe {
  int read = -1, write = -1;
  bool Open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0], write = fds[1];
    return true;
  }
  void Close() {
    for (int* fd : {&read, &write})
      if (*fd >= 0) ::close(*fd), *fd = -1;
  }
};

}  // namespace

std::shared_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& environment,
                                                  const std::string& directory, Stream stream,
                                                  std::string& error) {
  if (argv.empty()) {
    error = "no program named";
    return nullptr;
  }
  Pipe out, err, in;
  // Close skips any pipe that was never opened, because its fds are still -1.
  if (!out.Open() || !err.Open() || (stream == Stream::WriteInput && !in.Open())) {
    error = std::strerror(errno);
    out.Close(), err.Close(), in.Close();
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stream == Stream::WriteInput) posix_spawn_file_actions_adddup2(&actions, in.read, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<char*> args, env;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  pid_t pid = -1;
  // args[0] is looked up in PATH; posix_spawnp returns an error number rather than setting errno,
  // hence strerror(rc).
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out.write), ::close(err.write);
  if (in.read >= 0) ::close(in.read);
  if (rc != 0) {
    error = std::strerror(rc);
    ::close(out.read), ::close(err.read);
    if (in.write >= 0) ::close(in.write);
    return nullptr;
  }
  std::shared_ptr<ChildProcess> child(new ChildProcess);
  child->pid_ = pid;
  child->errors_ = err.read;
  if (stream == Stream::ReadOutput) child->stream_ = out.read;
  else child->output_ = out.read;
  if (stream == Stream::WriteInput) child->stream_ = in.write;
  // Only the pipes Poll drains become nonblocking; a stream handed out keeps blocking reads and
  // writes.
  for (int fd : {child->output_, child->errors_})
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return child;
}

ChildProcess::~ChildProcess() {
  for (int fd : {output_, errors_, stream_})
    if (fd >= 0) ::close(fd);
  // Reaps a child that has already ended, without waiting for one that has not.
  if (!ended_) ::waitpid(pid_, nullptr, WNOHANG);
}

// True when fd is at its end (and then closed).
bool ChildProcess::Drain(Machine& m, int& fd, int guestFd) {
  if (fd < 0) return true;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      m.Output(guestFd, std::string_view(buffer, static_cast<size_t>(n)));
      continue;
    }
    // EAGAIN means no more data for now; end of file (0) or any other error ends the pipe.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    ::close(fd);
    fd = -1;
    return true;
  }
}

bool ChildProcess::Poll(Machine& m) {
  bool drained = Drain(m, output_, 1);
  // Drain comes first in the expression, so stderr is drained even while stdout is still open.
  drained = Drain(m, errors_, 2) && drained;
  if (!ended_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      // A child ended by Kill thus reports 9, the number of SIGKILL.
      exitCode_ = WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status))
                                    : static_cast<uint32_t>(WTERMSIG(status));
    }
  }
  return ended_ && drained;
}

int ChildProcess::TakeStream() {
  int fd = stream_;
  stream_ = -1;
  return fd;
}

void ChildProcess::Kill() {
  if (!ended_) ::kill(pid_, SIGKILL);
}

}  // namespace mirel::emu
