/*
 * Runs a child process for the console window through two pipes. Start spawns the program with its
 * standard input on one pipe and both its output and errors on the other, whose read end is
 * non-blocking. Poll drains that pipe into text_ and reaps the child with WNOHANG, TakeOutput
 * hands the text over, and Send writes lines to the input pipe. Stop kills and reaps the child,
 * and Ending turns the saved status into words once ended_ is set.
 */
#include "ide/console_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace mirel {

ConsoleRun::~ConsoleRun() {
  Stop();
  if (output_ >= 0) ::close(output_);
  if (input_ >= 0) ::close(input_);
}

bool ConsoleRun::Start(const std::vector<std::string>& argv, const std::string& dir) {
  // Once a start succeeds, pid_ stays positive even after the program ends, so each object runs at
  // most one program.
  if (argv.empty() || pid_ > 0) return false;
  int out[2], in[2];
  // O_CLOEXEC keeps the IDE's pipe ends out of the child. dup2 clears that flag on the new
  // descriptors 0, 1 and 2.
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  if (::pipe2(in, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  output_ = out[0];
  input_ = in[1];
  ::fcntl(output_, F_SETFL, O_NONBLOCK);
  // The pipes stay open on failure and are closed by the destructor; the reason goes into text_
  // for TakeOutput.
  if (rc != 0) {
    pid_ = -1;
    text_ += "Impossible to start " + argv[0] + ": " + std::strerror(rc) + "\n";
    return false;
  }
  // A program that stops reading must not take the IDE down with a broken pipe.
  ::signal(SIGPIPE, SIG_IGN);
  return true;
}

void ConsoleRun::ReadAvailable() {
  char buffer[65536];
  for (;;) {
    // Reading continues until the pipe is empty (a negative result) or closed (zero).
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got > 0) {
      text_.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return;
  }
}

bool ConsoleRun::Poll() {
  if (pid_ <= 0 || ended_) return false;
  ReadAvailable();
  // WNOHANG makes waitpid return 0 while the child still runs.
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
    ended_ = true;
    ReadAvailable();  // what it wrote just before it ended
  }
  return !ended_;
}

std::string ConsoleRun::TakeOutput() {
  std::string out;
  // The swap leaves text_ empty, so each piece of output is handed over once.
  out.swap(text_);
  return out;
}

void ConsoleRun::Send(const std::string& line) {
  if (!Running() || input_ < 0) return;
  const std::string bytes = line + "\n";
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // The loop retries after partial writes; with SIGPIPE ignored, a closed pipe makes write fail,
    // and the rest of the line is dropped.
    const ssize_t n = ::write(input_, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

void ConsoleRun::Stop() {
  if (!Running()) return;
  ::kill(pid_, SIGKILL);
  // waitpid is retried after EINTR so the child is reaped and status_ records the kill.
  while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  ended_ = true;
}

std::optional<std::string> ConsoleRun::Ending() const {
  if (!ended_) return std::nullopt;
  // After Stop, WIFSIGNALED holds and this gives "Program ended by signal 9".
  if (WIFSIGNALED(status_)) return "Program ended by signal " + std::to_string(WTERMSIG(status_));
  return "Program ended with code " + std::to_string(WEXITSTATUS(status_));
}

}  // namespace mirel
