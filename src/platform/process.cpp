/*
 * Splits a Windows-style command line into arguments by the C runtime's rules, and quotes single
 * arguments back into that form. RunHidden spawns the program with posix_spawnp: stdin comes from
 * /dev/null, stdout and stderr go to files or are discarded, every other descriptor is closed and
 * the directory may change. The child runs in a new process group with an empty signal mask and
 * default dispositions. The caller then either blocks in waitpid, or polls every 5 ms for exit, a
 * stop request or the deadline, and in the last two cases kills the whole group before reaping the
 * child.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

// Passed to posix_spawnp, so the child inherits this process's environment.
extern char** environ;

namespace mirel {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0, n = line.size();
  auto blank = [&](size_t k) { return line[k] == ' ' || line[k] == '\t'; };
  while (true) {
    while (i < n && blank(i)) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !blank(i))) {
      // A run of backslashes is counted first: a, three backslashes, a quote and b give a\"b,
      // while four backslashes before a quote give two and leave the quote to toggle quoting.
      if (line[i] == '\\') {
        size_t slashes = 0;
        while (i < n && line[i] == '\\') ++slashes, ++i;
        if (i < n && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(slashes, '\\');
        }
      } else if (line[i] == '"') {
        // Inside quotes, a doubled quote gives one quote and quoting stays on.
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          // A lone quote only toggles grouping and is not copied.
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    // A bare pair of quotes gives an empty argument, since the loop was entered.
    args.push_back(std::move(arg));
  }
  return args;
}

std::string QuoteCommandArgument(std::string_view argument) {
  // An empty argument is quoted so that it survives as an argument.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
    return std::string(argument);
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
    out += c;
    slashes = 0;
  }
  // Before the closing quote too.
  out.append(2 * slashes, '\\');
  return out + "\"";
}

RunResult RunHidden(std::string_view commandLine, const RunOptions& options) {
  return RunHidden(SplitCommandLine(commandLine), options);
}

namespace {

// Spawn state released on every way out.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  // Initialised here and destroyed in the destructor, so every return below releases both.
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

void Redirect(SpawnSetup& s, int fd, const std::string& file) {
  // An empty name discards the output; 0644 applies only to a newly created file and is reduced by
  // the umask.
  const char* name = file.empty() ? "/dev/null" : file.c_str();
  posix_spawn_file_actions_addopen(&s.actions, fd, name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

// After a signal, exited stays false and exitCode stays -1.
void Finished(int status, RunResult& result) {
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  }
}

}  // namespace

RunResult RunHidden(const std::vector<std::string>& arguments, const RunOptions& options) {
  RunResult result;
  if (arguments.empty()) {
    // No program name is reported as though the program were not found.
    result.error = ENOENT;
    return result;
  }
  SpawnSetup s;
  posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
  Redirect(s, 1, options.stdoutFile);
  // File actions run in order, so fd 2 duplicates the already opened fd 1 and shares its offset;
  // two separate opens would overwrite each other's output.
  if (!options.stderrFile.empty() && options.stderrFile == options.stdoutFile)
    posix_spawn_file_actions_adddup2(&s.actions, 1, 2);
  else
    Redirect(s, 2, options.stderrFile);
  // No descriptor above 2 from this process reaches the child.
  posix_spawn_file_actions_addclosefrom_np(&s.actions, 3);
  if (!options.workingDir.empty())
    posix_spawn_file_actions_addchdir_np(&s.actions, options.workingDir.c_str());
  // Its own process group, so that a time-out ends the program with everything it started.
  posix_spawnattr_setflags(&s.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
  // Group 0 makes the child's pid its group id, which is what kill(-pid, …) below relies on.
  posix_spawnattr_setpgroup(&s.attributes, 0);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // An empty mask and default dispositions keep signals this process blocks or ignores from
  // carrying over to the child.
  posix_spawnattr_setsigmask(&s.attributes, &none);
  posix_spawnattr_setsigdefault(&s.attributes, &all);

  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  // argv must end in a null pointer.
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns an error number instead of setting errno.
  int rc = posix_spawnp(&pid, argv[0], &s.actions, &s.attributes, argv.data(), environ);
  if (rc != 0) {
    result.error = rc;
    return result;
  }
  result.started = true;

  int status = 0;
  // With no limit and no stop flag, it simply blocks until the child ends.
  if (options.timeoutMs < 0 && !options.stop) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Finished(status, result);
    return result;
  }
  // With timeoutMs -1 and a stop flag, this deadline is computed but never checked.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
  while (true) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      Finished(status, result);
      return result;
    }
    // Any waitpid error other than EINTR returns with started set but no exit information.
    if (done < 0 && errno != EINTR) return result;
    if (options.stop && *options.stop) {
      result.stopped = true;
      break;
    }
    if (options.timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) {
      result.timedOut = true;
      break;
    }
    // The 5 ms sleep bounds how late an exit, a stop or the deadline is noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (result.stopped) {
    // make deletes a half-built target when it is asked to end; only a group that does not end
    // in time is killed.
    kill(-pid, SIGTERM);
    // The group gets two seconds to end after SIGTERM.
    auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < grace) {
      // The child was reaped within the grace period.
      if (waitpid(pid, &status, WNOHANG) == pid) {
        kill(-pid, SIGKILL);  // whatever make started and left behind
        return result;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Reached on a time-out or when the grace period ran out; the blocking waitpid that follows
  // reaps the child, so no zombie remains.
  kill(-pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return result;
}

}  // namespace mirel
