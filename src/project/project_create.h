#pragma once
// Making new projects: the "Create..." command and the one-file project of a C document.
#include <string>
#include <vector>

#include "project/projects.h"

namespace mirel {

// The "Create..." command: name, the "Definition of a new project" form, the files, the
// configuration sheet, then the makefile. 1 when a project was created and made current.
int CreateProject(Projects& projects);

// The "Definition of a new project" form over draft (which holds the name). On "Create" the
// draft has its path, make directory, type and version-control flag, and the directories
// exist. 1 for Create, 0 for Cancel.
int RunNewProjectForm(Projects& projects, ProjectRecord& draft);

// What the "Definition of a new project" form asks for.
struct NewProjectChoice {
  std::string name;
  std::string path;    // the working directory
  std::string output;  // objects and executables; "" for "vot" in the working directory
  int type = kConsoleApplication;
  bool useCms = false;
};

// The form's rules over a choice. On success the draft has its name, path, make directory, type
// and version-control flag, the directories exist and the path is the current directory. 1, or 0
// after reporting.
int SettleNewProject(Projects& projects, const NewProjectChoice& choice, ProjectRecord& draft);

// The new current project from a settled draft and its files (names in the sources directory or
// full paths), with the defaults of every new project. 1, or 0 after reporting.
int StartNewProject(Projects& projects, const ProjectRecord& draft,
                    const std::vector<std::string>& files);
// Lists the current project and writes its key at once, so that it is complete in the store.
int StoreNewProject(Projects& projects);

// A project of the one document at path: console application when it defines main, Windows
// executable when it defines WinMain. The new current project, or nullptr after reporting.
ProjectRecord* CreateDefaultProject(Projects& projects, const std::string& path);

}  // namespace mirel
