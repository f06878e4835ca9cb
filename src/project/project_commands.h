#pragma once
// The project menu's commands over the project operations: each picks what it works on, runs
// the operation and says how it went.
#include "project/projects.h"

namespace mirel {

// "Generate Makefile": the makefile, then the project files saved and "Makefile generation
// successful" in the status line. 1, or 0.
int GenerateMakefileCommand(Projects& projects);
// "Export...": a project picked from the list into "<current dir>/<name>.prj".
int ExportProjectCommand(Projects& projects);
// "Import...": a ".prj" file chosen by the user; the imported project is opened.
int ImportProjectCommand(Projects& projects);
// "Erase...": a project picked from the list.
int EraseProjectCommand(Projects& projects);
// "Project settings": the configuration sheet of the current project.
int ConfigureProjectCommand(Projects& projects);

}  // namespace mirel
