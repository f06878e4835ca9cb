#pragma once
// Starting the compiler system's programs: a command line written the Windows way is split into
// arguments by the Windows rules and the program is spawned directly, never through a shell, so
// a file name can never become shell syntax.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

// The arguments of a command line by the rules of the C runtime: blanks and tabs separate,
// double quotes group, 2n backslashes before a quote give n and the quote groups, 2n+1 give n
// and a literal quote, other backslashes stand for themselves, and "" inside quotes is a quote.
std::vector<std::string> SplitCommandLine(std::string_view line);
// The argument as it must stand in a command line so that SplitCommandLine gives it back: as it
// is when it holds no blank, tab or quote (and is not empty), else quoted with its quotes and the
// backslashes before them escaped.
std::string QuoteCommandArgument(std::string_view argument);

struct RunOptions {
  std::string workingDir;  // "" keeps the current directory
  std::string stdoutFile;  // "" discards the output; else the file is created or truncated
  std::string stderrFile;  // "" discards; the same name as stdoutFile shares the file
  int timeoutMs = -1;      // -1 waits without limit; on time-out the process group is killed
  // Set from another thread while the program runs: the process group is killed.
  const std::atomic<bool>* stop = nullptr;
};

struct RunResult {
  bool started = false;
  bool exited = false;    // ended by exit (else by a signal, or still running at the time-out)
  bool timedOut = false;
  bool stopped = false;   // ended because the stop request was set
  int exitCode = -1;      // the exit code when exited, else -1
  int error = 0;          // errno of a failed start
};

// Runs the program named by the first argument (searched on PATH when it has no "/") with no
// other file descriptors than the three standard ones, stdin from /dev/null, in a new process
// group, and waits for it.
RunResult RunHidden(std::string_view commandLine, const RunOptions& options = {});
RunResult RunHidden(const std::vector<std::string>& arguments, const RunOptions& options = {});

}  // namespace mirel
