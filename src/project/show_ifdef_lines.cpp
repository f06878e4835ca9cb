/*
 * Builds an indexgen command line that lists the lines one source leaves out under the
 * preprocessor, and runs it hidden. Only the current project's include and define lists are copied
 * into a blank record, so CompilerSwitches sees no other settings.
 */
#include "project/show_ifdef_lines.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "project/makefile_names.h"
#include "project/run_hidden.h"

namespace mirel {

int RunShowIfdefLines(Projects& projects, const std::string& source, const std::string& includeDir,
                      const std::string& output) {
  // The include and define switches: the compiler switches without the option bits.
  ProjectRecord switches;
  switches.Includes = projects.current.Includes;
  switches.Defines = projects.current.Defines;
  std::string line = QuoteCommandArgument(JoinPath(projects.compilerRoot, "bin/indexgen")) + " " +
                     CompilerSwitches(switches, QuoteCommandArgument) + QuoteCommandArgument("-I" + includeDir) + " -showifdeflines " +
                     QuoteCommandArgument("-Fo" + output) + " " + QuoteCommandArgument(source);
  // RunHidden gives -1 when the program cannot start, so only an exit code of 0 yields 1; any
  // other code, or a failed start, yields 0.
  return RunHidden(projects.host, line) == 0 ? 1 : 0;
}

}  // namespace mirel
