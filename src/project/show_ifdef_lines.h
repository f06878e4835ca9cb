#pragma once
// The browse generator in its listing mode: the numbers of the lines of a C source that the
// preprocessor leaves out, one a line, with the project's include and define switches.
#include <string>

#include "project/projects.h"

namespace mirel {

// Runs "indexgen <switches> -showifdeflines -Fo<output> <source>" hidden and waits for it;
// includeDir is searched for quoted includes as well. 1 when it listed the lines.
int RunShowIfdefLines(Projects& projects, const std::string& source, const std::string& includeDir,
                      const std::string& output);

}  // namespace mirel
