#pragma once
// The "Compiler system configuration" property sheet of a project.
#include "project/projects.h"

namespace mirel {

// Shows the sheet for project and keeps what the user set when closed with OK (1); Cancel keeps
// the project as it was (0). A change that affects the makefile marks the project changed; with
// askRebuild the user is then asked "Project has changed. Rebuild the makefile?" (1156) and the
// makefile of the current project is generated on yes.
int RunConfigurationSheet(Projects& projects, ProjectRecord& project, bool askRebuild);

}  // namespace mirel
