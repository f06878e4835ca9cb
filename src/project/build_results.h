#pragma once
// The diagnostics of the last build, shown in the output window.
#include <functional>
#include <string>

#include "platform/host.h"
#include "project/diagnostics_marks.h"

namespace mirel {

// What the results are read from; the build's values as the project keeps them.
struct LastBuild {
  std::string errorFile;  // the diagnostics file, complete
  std::string makeDir;    // a relative errorFile is also looked for here
  std::string exe;        // the output file, named in the success line
  int timeMs = 0;
  int result = 0;         // make's exit code
};

struct BuildResultsContext {
  Host& host;
  DiagnosticMarks& marks;
  std::string compilerRoot;
  std::string baseDir;                  // relative names in diagnostics are taken here
  bool eiffelMode = false;
  std::function<void()> gotoDiagnostic; // the output list's double-click handler
  // Rewrites the makefile's LIBS line after libraries were added; the lines replaced.
  std::function<int()> replaceLibsLine;
};

// Clears the output window and fills it from the diagnostics file, wrapped to its width; undefined
// references lead to the missing-library search, which may add to libraries.
void ShowBuildResults(BuildResultsContext& context, const LastBuild& build,
                      std::string& libraries);

}  // namespace mirel
