/*
 * Menu commands for projects: each checks that a project is current or asks the user what to work
 * on, then hands off to the create, lifecycle, transfer and makefile operations. Each returns 1
 * when done and 0 when refused, cancelled or failed.
 */
#include "project/project_commands.h"

#include "project/configuration_sheet.h"
#include "project/makefile.h"
#include "project/project_lifecycle.h"
#include "project/project_store.h"
#include "project/project_transfer.h"
#include "shell/messages.h"

namespace mirel {

int GenerateMakefileCommand(Projects& projects) {
  // Refused while no project is current or while the generation state is not Idle.
  if (!projects.current.IsCurrent() || projects.generation != GenerationState::Idle) return 0;
  if (!GenerateMakefile(projects)) return 0;
  SaveProjectFiles(projects, kSaveFiles);
  StatusText(projects.host, "Makefile generation successful");
  return 1;
}

int ExportProjectCommand(Projects& projects) {
  std::string name = PickProject(projects, "Export a project");
  // An empty name means the picker was cancelled or nothing was selected.
  return name.empty() ? 0 : ExportProject(projects, name);
}

int ImportProjectCommand(Projects& projects) {
  FileChoice choice{.title = "Import a project file", .directory = projects.currentDir,
                    .filter = "Project files (*.prj)"};
  auto file = projects.host.ChooseFile(choice);
  if (!file) return 0;
  // Saved first: the file may bring the current project itself.
  SaveAndCloseProject(projects);
  std::string name = ImportProject(projects, *file);
  return name.empty() ? 0 : OpenProject(projects, name);
}

int EraseProjectCommand(Projects& projects) {
  std::string name = PickProject(projects, "Erase a project");
  return name.empty() ? 0 : EraseProject(projects, name);
}

int ConfigureProjectCommand(Projects& projects) {
  if (!projects.current.IsCurrent()) return 0;
  // Passes true for an existing project, where CreateProject passes false while building a new
  // one.
  return RunConfigurationSheet(projects, projects.current, true);
}

}  // namespace mirel
