#pragma once
// Making new projects: the "Create..." command and the one-file project of a C document.
#include <string>

#include "project/projects.h"

namespace mirel {

// The "Create..." command: name, the "Definition of a new project" form, the files, the
// configuration sheet, then the makefile. 1 when a project was created and made current.
int CreateProject(Projects& projects);

// The "Definition of a new project" form over draft (which holds the name). On "Create" the
// draft has its path, make directory, type and version-control flag, and the directories
// exist. 1 for Create, 0 for Cancel.
int RunNewProjectForm(Projects& projects, ProjectRecord& draft);

// A project of the one document at path: console application when it defines main, Windows
// executable when it defines WinMain. The new current project, or nullptr after reporting.
ProjectRecord* CreateDefaultProject(Projects& projects, const std::string& path);

}  // namespace mirel
