/*
 * Runs a command line through the option-taking RunHidden, copies its error out when asked, and
 * returns the exit code, or -1 when the process did not start or did not exit, the latter
 * reported.
 */
#include "project/run_hidden.h"

#include <string>

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

int RunHidden(Host& host, std::string_view commandLine, const RunOptions& options, int* error) {
  RunResult r = RunHidden(commandLine, options);
  if (error) *error = r.error;
  if (!r.started) return -1;
  if (!r.exited) {
    ErrorBox(host, FormatText(437, std::string(commandLine).c_str()));
    return -1;
  }
  return r.exitCode;
}

}  // namespace mirel
