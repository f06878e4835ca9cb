/*
 * Fills in what a project needs before it can be built. EnsureMakeDirectory picks and creates a
 * "vot" build folder under the sources directory. EnsureProjectDefaults builds on it, resetting
 * the make command, error file, include path and output names from the compiler root and the
 * registry. CompleteProject only fills gaps in a loaded project, while CheckDirectories and
 * AddLibrary check and edit ";"- and space-separated lists.
 */
#include "project/project_defaults.h"

#include <filesystem>

#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"
#include "shell/settings_compiler.h"

namespace mirel {

namespace {

// Tried after plain "vot": nine candidate folders in all.
constexpr int kNumberedMakeDirs = 8;

bool CreateDirectory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Success needs both no error and a directory actually present afterwards.
  return !ec && IsDirectory(dir);
}

std::string ReadCompilerIncludePath(Projects& projects) {
  Registry& reg = projects.registry;
  // The key is closed whenever it was opened; a missing key or value shows an error box and yields
  // an empty include path.
  RegKey key = reg.OpenKey(kCurrentUser, kCompilerKey, RegAccess::Read);
  std::string path;
  bool ok = key != kNoKey && reg.ReadValue(key, kIncludePathValue, path);
  if (key != kNoKey) reg.CloseKey(key);
  if (!ok) ErrorBox(projects.host, 3963);
  return path;
}

std::string DefaultErrorFile(const ProjectRecord& project) {
  // Without make settings or a MakeDir the error file goes in "."; name "app" with MakeDir "vot"
  // joins "vot" and "app.err".
  std::string dir = project.make && !project.make->MakeDir.empty() ? project.make->MakeDir : ".";
  return JoinPath(dir, BaseName(project.name) + ".err");
}

}  // namespace

// The static library bit wins over the DLL bit when both are set; any other type, or none, gives
// ".exe".
std::string OutputExtension(int compilerFlags) {
  if (compilerFlags & kStaticLibrary) return ".lib";
  if (compilerFlags & kDll) return ".dll";
  return ".exe";
}

int EnsureMakeDirectory(Projects& projects, ProjectRecord& project) {
  // Empty make settings are created so later steps can write MakeDir; an empty SourcesDir falls
  // back to the current directory.
  if (!project.make) project.make.emplace();
  if (project.SourcesDir.empty()) project.SourcesDir = projects.currentDir;
  // An existing MakeDir is kept as is, neither checked nor created.
  if (!project.make->MakeDir.empty()) return 1;
  for (int n = 0; n <= kNumberedMakeDirs; ++n) {
    std::string dir = JoinPath(project.SourcesDir, n == 0 ? "vot" : Format("vot%d", n));
    // Any existing path, folder or file, is skipped, so the folder is always new; with vot and
    // vot1 present, vot2 is made and announced.
    if (FileExists(dir)) continue;
    // A failed create ends the search at once rather than trying the next number.
    if (!CreateDirectory(dir)) break;
    project.make->MakeDir = dir;
    if (n > 0) InfoBox(projects.host, Format("Project directory is:\n%s", dir.c_str()));
    return 1;
  }
  ErrorBox(projects.host,
           Format("Impossible to create a project subdir in\n%s", project.SourcesDir.c_str()));
  return 0;
}

int EnsureProjectDefaults(Projects& projects, ProjectRecord& project) {
  if (!EnsureMakeDirectory(projects, project)) return 0;
  // The make command, arguments, debug values and output name are always overwritten here, unlike
  // in CompleteProject.
  project.make->MakeName = JoinPath(projects.compilerRoot, "bin/make");
  project.CompilerFlags |= kDebugInfo;
  if (project.CompilerFlags & kDll) project.dllEntry = "LibMain";
  project.debug.startDir = project.make->MakeDir;
  // Set to the current directory even when it was already set; the make directory stays where it
  // was chosen.
  project.SourcesDir = projects.currentDir;
  project.ErrorFile = DefaultErrorFile(project);
  // A failed registry read leaves Includes empty after an error box, yet the defaults still return
  // 1.
  project.Includes = ReadCompilerIncludePath(projects);
  project.make->MakeArgs.clear();
  project.Exe = project.name + OutputExtension(project.CompilerFlags);
  // Only names containing ".exe" become the debugger's program; a ".lib" or ".dll" leaves exeName
  // as it was.
  if (ToLower(project.Exe).find(".exe") != std::string::npos) project.debug.exeName = project.Exe;
  project.debug.arguments.clear();
  return 1;
}

void CompleteProject(Projects& projects, ProjectRecord& project) {
  // Only empty fields are filled; values that are already set stay.
  if (project.Includes.empty()) project.Includes = JoinPath(projects.compilerRoot, "include");
  if (project.SourcesDir.empty()) project.SourcesDir = project.ProjectPath;
  if (project.ErrorFile.empty()) project.ErrorFile = DefaultErrorFile(project);
  std::string bin = JoinPath(projects.compilerRoot, "bin");
  // Sources in the compiler's bin directory only draw a notice; nothing is changed.
  if (EqualNoCase(project.SourcesDir, bin)) InfoBox(projects.host, FormatText(4547, bin.c_str()));
}

int CheckDirectories(Projects& projects, const std::string& directories, bool ask) {
  size_t start = 0;
  // <= lets the piece after a final ';' be examined; empty pieces are skipped, so "" and "a;" both
  // pass when a exists.
  while (start <= directories.size()) {
    size_t end = directories.find(';', start);
    if (end == std::string::npos) end = directories.size();
    std::string dir = directories.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || IsDirectory(dir)) continue;
    // Without ask, the first missing directory is reported and the check stops.
    if (!ask) {
      ErrorBox(projects.host, FormatText(4380, dir.c_str()));
      return 0;
    }
    if (!AskYesNo(projects.host, Format("Directory %s does not exist. Create it?", dir.c_str())))
      return 0;
    if (!CreateDirectory(dir)) {
      ErrorBox(projects.host, Format("Impossible to create %s", dir.c_str()));
      return 0;
    }
  }
  return 1;
}

void AddLibrary(Projects& projects, ProjectRecord& project, const std::string& library) {
  std::string name = ToLower(library);
  std::string libDir = ToLower(JoinPath(projects.compilerRoot, "lib/"));
  // A path under the compiler's lib/ directory keeps only the rest; both sides are lower-cased
  // first, so case does not matter.
  if (name.rfind(libDir, 0) == 0) name.erase(0, libDir.size());
  std::string libraries = ToLower(project.Libraries);
  // A substring search: a name found anywhere in the list is not added again. The whole list is
  // stored lower-cased even when nothing is added.
  if (libraries.find(name) == std::string::npos) {
    if (!libraries.empty()) libraries += ' ';
    libraries += name;
  }
  project.Libraries = libraries;
}

}  // namespace mirel
