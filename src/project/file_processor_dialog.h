#pragma once
// The "File processor" dialog: how to build a project file of a kind the generator does not know.
#include <string>

#include "project/projects.h"

namespace mirel {

// Asks for the command line and the output file of file and keeps them as the file's rule
// (updating the rule that exists). 1, or 0 when cancelled.
int AskFileProcessor(Projects& projects, ProjectRecord& project, const std::string& file);

}  // namespace mirel
