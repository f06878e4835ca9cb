/*
 * Moves projects in and out of projects.current. OpenProject reads a listed project's stored
 * settings and files, follows it into its directory and fills any missing build defaults.
 * SaveAndCloseProject writes everything back and empties the record, and EraseProject adds the
 * deletion of the stored key. ValidProjectName and PickProject supply the names, and the title
 * hook runs after each change.
 */
#include "project/project_lifecycle.h"

#include "platform/form.h"
#include "platform/paths.h"
#include "project/project_defaults.h"
#include "project/project_store.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

// Id of the list control, looked up again after the form closes.
constexpr int kProjectListId = 10;

void UpdateTitle(Projects& projects) {
  if (projects.seams.updateTitle) projects.seams.updateTitle();
}

}  // namespace

bool ValidProjectName(std::string_view name) {
  if (name.empty() || name.size() > kProjectNameLength) return false;
  // Bytes up to space, the two slashes and DEL are refused; bytes above 0x7f pass.
  for (unsigned char c : name)
    if (c <= ' ' || c == '\\' || c == '/' || c == 0x7f) return false;
  return name != "." && name != "..";
}

int OpenProject(Projects& projects, const std::string& name) {
  ProjectRecord& r = projects.current;
  // The name is listed and made current before loading, so it stays listed and current even when
  // the load fails.
  r = ProjectRecord{};
  r.name = name;
  projects.list.Add(name);
  projects.currentName = name;
  if (!LoadProjectSettings(projects) || !LoadProjectFiles(projects)) return 0;
  UpdateTitle(projects);
  // With no stored path the project adopts the current directory; a different stored path becomes
  // the current directory.
  if (r.ProjectPath.empty()) {
    r.ProjectPath = projects.currentDir;
  } else if (!EqualNoCase(r.ProjectPath, projects.currentDir)) {
    CheckDirectories(projects, r.ProjectPath, false);
    projects.SetCurrentDir(r.ProjectPath);
  }
  if (projects.seams.reopenDocuments) projects.seams.reopenDocuments(r.openDocuments);
  r.cmsDirectory = JoinPath(r.ProjectPath, "CMS");
  if (projects.seams.initCms) projects.seams.initCms();
  int ok = 1;
  // Taken before the defaults run, since they fill MakeDir.
  bool choosesMakeDir = !r.make || r.make->MakeDir.empty();
  // No make settings at all get the full defaults; settings with an empty MakeDir only get a
  // folder.
  if (!r.make) ok = EnsureProjectDefaults(projects, r);
  else if (r.make->MakeDir.empty()) ok = EnsureMakeDirectory(projects, r);
  // The build folder is chosen once: unstored, every opening would take the next free one.
  if (ok && choosesMakeDir) ok = SaveProjectSettings(projects);
  if (!r.CurrentFile.empty() && projects.seams.activateDocument)
    projects.seams.activateDocument(r.CurrentFile);
  return ok;
}

void SaveAndCloseProject(Projects& projects) {
  // Returns at once when no project is current; otherwise the settings, files with releases and
  // the CMS user name are written before the record is emptied.
  if (!projects.current.IsCurrent()) return;
  SaveProjectSettings(projects);
  SaveProjectFiles(projects, kSaveFiles | kSaveReleases);
  SaveCmsUserName(projects);
  projects.current = ProjectRecord{};
  projects.currentName.clear();
  UpdateTitle(projects);
}

int CloseProject(Projects& projects) {
  const std::string& name = projects.current.name;
  if (name.empty()) return 0;
  if (!AskYesNo(projects.host, Format("%s %s?", Text(110), name.c_str()))) return 0;
  SaveAndCloseProject(projects);
  return 1;
}

int EraseProject(Projects& projects, const std::string& name) {
  if (name.empty() || !projects.list.Contains(name)) return 0;
  if (!AskYesNo(projects.host, Format("%s %s", Text(14), name.c_str()))) return 0;
  // Closed before the key is deleted, so its save comes before the deletion.
  if (projects.current.name == name) SaveAndCloseProject(projects);
  projects.list.Remove(name);
  SettingsStore store(projects.registry, projects.host);
  if (!store.Open()) return 0;
  // The name is already off the list even when the deletion fails.
  int ok = store.DeleteSubkey(name);
  store.Close();
  return ok;
}

std::string PickProject(Projects& projects, const std::string& title) {
  Form form;
  form.title = title;
  FormControl list{.id = kProjectListId, .kind = FormControl::List, .text = "Projects"};
  list.items = projects.list.items();
  // The first project is preselected when the list has any.
  if (!list.items.empty()) list.selected = 0;
  form.Add(list);
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  if (projects.host.RunForm(form) != kIdOk) return "";
  const FormControl* chosen = form.Find(kProjectListId);
  // A selection outside the list, e.g. -1, counts as a cancel.
  if (chosen->selected < 0 || chosen->selected >= static_cast<int>(chosen->items.size())) return "";
  return chosen->items[static_cast<size_t>(chosen->selected)];
}

}  // namespace mirel
