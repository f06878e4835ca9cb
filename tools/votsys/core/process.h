#pragma once
// Starting the GNU tools underneath: always an argument vector, never a shell, so that a file
// name stays a file name whatever characters it holds.
#include <string>
#include <vector>

namespace mirel::votsys {

struct RunOptions {
  bool capture_out = false;   // else the child writes to our standard output
  bool capture_err = false;   // else the child writes to our standard error
  std::string stdin_file;     // empty: the child reads our standard input
  std::string cwd;            // empty: our current directory
};

// The usual choices: capture the child's output, its error output, or both.
inline RunOptions Capture(bool out, bool err) {
  RunOptions options;
  options.capture_out = out;
  options.capture_err = err;
  return options;
}

struct RunResult {
  int exit_code = -1;         // -1 when the program could not be started; 128 + n for signal n
  std::string out;
  std::string err;
};

RunResult RunProgram(const std::vector<std::string>& args, const RunOptions& options = {});

// The messages of the GNU tools in plain English with ASCII quotes, whatever the user's locale:
// our translators read them.
void UsePlainMessagesInChildren();

}  // namespace mirel::votsys
