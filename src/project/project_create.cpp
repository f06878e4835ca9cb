/*
 * Builds new projects in two ways. CreateProject walks the user through the name, the definition
 * form, the file choice and the configuration sheet. StartNewProject then rebuilds the current
 * record from the draft with the defaults, and StoreNewProject lists it and writes it out.
 * CreateDefaultProject instead derives a one-file project from a C document's path and the
 * functions it defines. Both save and close the previous project before taking its place in
 * projects.current.
 */
#include "project/project_create.h"

#include <algorithm>
#include <filesystem>

#include "platform/form.h"
#include "platform/paths.h"
#include "project/configuration_sheet.h"
#include "project/makefile.h"
#include "project/project_defaults.h"
#include "project/project_lifecycle.h"
#include "project/project_store.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

// Above this many files, opening them all as documents needs the user's consent first.
constexpr int kManyFiles = 45;
// Check box ids start at kFirstFileId and rise by one per listed file, so the third file gets 102;
// the edit field's id 10 stays below that range.
constexpr int kOtherFilesId = 10, kFirstFileId = 100;
// Compared with the lower-cased extension, so "Main.C" matches "c".
constexpr const char* kSourceExtensions[] = {"c", "h", "rc", "res", "asm", "def", "obj", "f", "e"};

// The source files of dir, by name.
std::vector<std::string> SourceFilesIn(const std::string& dir) {
  std::vector<std::string> names;
  // Errors go to ec instead of throwing: a missing or unreadable directory gives an empty list,
  // and an entry whose check fails is skipped.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::string name = entry.path().filename().string();
    std::string ext = ToLower(Extension(name));
    if (std::find(std::begin(kSourceExtensions), std::end(kSourceExtensions), ext) !=
        std::end(kSourceExtensions))
      names.push_back(name);
  }
  // Sorted so the boxes appear in name order, and their ids follow that order.
  std::sort(names.begin(), names.end());
  return names;
}

// The files of the new project: a box for each source file of its directory (kept by name,
// relative to the sources directory) and a field for others, separated by ";".
std::vector<std::string> ChooseProjectFiles(Projects& projects, const std::string& dir) {
  Form form;
  form.title = "Project files";
  std::vector<std::string> names = SourceFilesIn(dir);
  for (size_t i = 0; i < names.size(); ++i)
    form.Add({.id = kFirstFileId + static_cast<int>(i), .kind = FormControl::Check,
              .text = names[i]});
  form.Add({.id = kOtherFilesId, .kind = FormControl::Edit, .text = "Other files"});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  std::vector<std::string> chosen;
  // Anything but OK, Cancel included, returns an empty list, which CreateProject treats like
  // choosing no files.
  if (projects.host.RunForm(form) != kIdOk) return chosen;
  for (size_t i = 0; i < names.size(); ++i)
    if (form.Checked(kFirstFileId + static_cast<int>(i))) chosen.push_back(names[i]);
  std::string others = form.Value(kOtherFilesId);
  // Splits the field on ';' and drops empty pieces, so "a.c;;lib/b.c" gives a.c and lib/b.c;
  // pieces are not trimmed.
  size_t start = 0;
  while (start < others.size()) {
    // find returns npos after the last ';', so min clamps end to the length for the final piece.
    size_t end = std::min(others.find(';', start), others.size());
    std::string name = others.substr(start, end - start);
    if (!name.empty()) chosen.push_back(name);
    start = end + 1;
  }
  return chosen;
}

// Asks until the user gives a name that is not yet listed, or cancels; a cancel returns "", which
// the caller takes as giving up.
std::string AskNewProjectName(Projects& projects) {
  while (true) {
    auto answer = projects.host.AskText(Text(417), Text(416), "");
    if (!answer) return "";
    // Cut to kProjectNameLength characters before the duplicate check, so the check sees the name
    // that will be stored.
    std::string name = answer->substr(0, kProjectNameLength);
    if (!projects.list.Contains(name)) return name;
    ErrorBox(projects.host, FormatText(419, name.c_str()));
  }
}

void OpenProjectDocuments(Projects& projects) {
  ProjectRecord& r = projects.current;
  if (!projects.seams.openDocument) return;
  // More than kManyFiles files, e.g. 46, need a yes before any is opened; a no opens none of them.
  if (r.files.size() > kManyFiles && !AskYesNo(projects.host, FormatText(412, r.files.size())))
    return;
  for (const auto& file : r.files) {
    // Any file whose lower-cased name contains ".rc" is not opened.
    if (ToLower(file).find(".rc") != std::string::npos) continue;
    // A bare name is taken in the sources directory; a name containing '/' is passed as given.
    projects.seams.openDocument(file.find('/') == std::string::npos ? JoinPath(r.SourcesDir, file)
                                                                   : file);
  }
}

}  // namespace

int CreateProject(Projects& projects) {
  // When the hook exists and reports that pending work could not be settled, creation stops before
  // anything is asked.
  if (projects.seams.settlePendingWork && !projects.seams.settlePendingWork()) return 0;
  std::string name = AskNewProjectName(projects);
  if (name.empty()) return 0;
  ProjectRecord draft;
  draft.name = name;
  draft.ProjectFlags = kCLanguageProject;
  if (!RunNewProjectForm(projects, draft)) return 0;
  // The old project is saved and closed only after the form succeeds, so cancelling the form keeps
  // it open.
  SaveAndCloseProject(projects);

  // This system has no application generator: the files are always chosen by hand.
  if (draft.CompilerFlags & (kWindowsExecutable | kConsoleApplication | kDll))
    StatusText(projects.host, "No application generator here: choose the project files");
  std::vector<std::string> files = ChooseProjectFiles(projects, draft.ProjectPath);
  // No files, or a cancelled file form, continues only on a yes; a no returns after the old
  // project has already been closed.
  if (files.empty() && !AskYesNo(projects.host, 4591)) return 0;

  // r refers to projects.current, which StartNewProject overwrites in place, so r sees the new
  // record.
  ProjectRecord& r = projects.current;
  if (!StartNewProject(projects, draft, files)) return 0;
  // Cancelling the sheet empties the record, so no project is current and nothing is listed or
  // stored.
  if (!RunConfigurationSheet(projects, r, false)) {
    r = ProjectRecord{};
    return 0;
  }
  StoreNewProject(projects);
  if (projects.seams.updateTitle) projects.seams.updateTitle();
  if ((r.ProjectFlags & kUsesCms) && projects.seams.putFilesUnderCms)
    projects.seams.putFilesUnderCms();
  OpenProjectDocuments(projects);
  // Eiffel projects get no makefile here; other projects get one when the generation state is
  // Idle, followed by a second save of the files.
  if (projects.generation == GenerationState::Idle && !(r.ProjectFlags & kEiffelProject) &&
      GenerateMakefile(projects)) {
    SaveProjectFiles(projects, kSaveFiles);
    StatusText(projects.host, "Makefile generation successful");
  }
  return 1;
}

int StartNewProject(Projects& projects, const ProjectRecord& draft,
                    const std::vector<std::string>& files) {
  ProjectRecord& r = projects.current;
  // The reset drops every field of the previous record, e.g. its dependencies and breakpoints;
  // only name, path, compiler flags and make settings carry over.
  r = ProjectRecord{};
  r.name = draft.name;
  r.ProjectPath = draft.ProjectPath;
  r.CompilerFlags = draft.CompilerFlags;
  r.make = draft.make;
  // On failure the half-filled record is cleared, so no project is left current.
  if (!EnsureProjectDefaults(projects, r)) {
    r = ProjectRecord{};
    return 0;
  }
  r.CompilerFlags |= kDebugInfo;
  r.ProjectFlags = draft.ProjectFlags;
  for (const auto& file : files) r.files.Append(file);
  // A "CMS" subdirectory of ProjectPath, as OpenProject also sets it.
  r.cmsDirectory = JoinPath(r.ProjectPath, "CMS");
  return 1;
}

int StoreNewProject(Projects& projects) {
  ProjectRecord& r = projects.current;
  projects.list.Add(r.name);
  projects.currentName = r.name;
  // 1 only when both the settings and the files were written; the name is listed and made current
  // either way.
  return SaveProjectSettings(projects) && SaveProjectFiles(projects, kSaveFiles) ? 1 : 0;
}

ProjectRecord* CreateDefaultProject(Projects& projects, const std::string& path) {
  std::string base = BaseName(path);
  // The name is the base name up to its first dot, so "calc.test.c" becomes "calc"; a base name
  // without a dot gives no project.
  size_t dot = base.find('.');
  if (dot == std::string::npos) return nullptr;
  std::string name = base.substr(0, dot);
  if (projects.list.Contains(name)) {
    ErrorBox(projects.host, Format("A project with the name '%s' exists already", name.c_str()));
    return nullptr;
  }
  ProjectRecord d;
  d.name = name;
  d.ProjectFlags = kCLanguageProject;
  d.ProjectPath = d.SourcesDir = DirName(path);
  if (!EnsureMakeDirectory(projects, d)) return nullptr;
  std::vector<std::string> functions;
  // Without the functionNames hook the list stays empty, and the project is refused below.
  if (projects.seams.functionNames) functions = projects.seams.functionNames(path);
  auto defines = [&](const char* f) {
    return std::find(functions.begin(), functions.end(), f) != functions.end();
  };
  std::string failure;
  // main is checked before WinMain, so a file that defines both becomes a console application.
  if (functions.empty()) failure = Format("No functions defined in %s", path.c_str());
  else if (defines("main")) d.CompilerFlags = kConsoleApplication;
  else if (defines("WinMain")) d.CompilerFlags = kWindowsExecutable;
  else failure = Format("Neither 'main' nor 'WinMain' defined in %s", path.c_str());
  if (!failure.empty()) {
    ErrorBox(projects.host, failure + "\nImpossible to generate default project");
    return nullptr;
  }
  d.files.Add(path);
  projects.SetCurrentDir(d.ProjectPath);
  if (!EnsureProjectDefaults(projects, d)) return nullptr;
  d.cmsDirectory = JoinPath(d.ProjectPath, "CMS");
  // The previous project is saved and closed only after every check has passed.
  SaveAndCloseProject(projects);
  projects.current = std::move(d);
  if (projects.seams.initCms) projects.seams.initCms();
  projects.list.Add(name);
  projects.currentName = name;
  SaveProjectSettings(projects);
  SaveProjectFiles(projects, kSaveFiles);
  // Points at projects.current itself, whose contents change when another project is opened or
  // created.
  return &projects.current;
}

}  // namespace mirel
