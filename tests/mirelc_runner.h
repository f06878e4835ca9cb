#pragma once
// Runs the staged mirelc as a user does: its output and its exit code.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace mirel {

struct MirelcRun {
  std::string out;
  int status = -1;
};

// A shell command's output (standard error included) and exit code.
inline MirelcRun RunCommand(const std::string& command) {
  MirelcRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// seconds > 0 stops a run that takes longer (status 124).
inline MirelcRun RunMirelc(const std::string& args, int seconds = 0) {
  std::string limit = seconds > 0 ? "timeout " + std::to_string(seconds) + " " : "";
  return RunCommand(limit + std::string(MIREL_ROOT) + "/bin/mirelc --no " + args);
}

}  // namespace mirel
