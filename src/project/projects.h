#pragma once
// The application's project state: the current project, the list of all projects and the
// makefile-generation state, with the calls into the parts of the IDE that projects drive.
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/registry.h"
#include "project/project_record.h"
#include "shell/settings_store.h"

namespace mirel {

// What projects ask of other parts of the IDE. Every call may be empty: then nothing happens
// (and the questions answer as noted).
struct ProjectSeams {
  // The names of the functions a C source defines (the C scanner); empty: none known.
  std::function<std::vector<std::string>(const std::string& path)> functionNames;
  // Modified documents are offered for saving; false when the user refused (empty: true).
  std::function<bool()> settlePendingWork;
  std::function<void(const std::string& path)> openDocument;
  // Closes the window of the document that shows path, if any.
  std::function<void(const std::string& path)> closeDocument;
  std::function<void(const std::vector<OpenFileEntry>& documents)> reopenDocuments;
  std::function<std::vector<OpenFileEntry>()> openDocuments;
  std::function<std::string()> activeDocument;
  std::function<void(const std::string& path)> activateDocument;
  std::function<void(int language)> setLanguage;
  std::function<void()> updateTitle;
  std::function<void(const std::string& dir)> changeDirectory;
  std::function<void()> initCms;
  std::function<void()> putFilesUnderCms;
  // The releases of the CMS, kept in the project key.
  std::function<int(SettingsStore&)> saveReleases;
  std::function<void(SettingsStore&)> loadReleases;
};

// The makefile-generation state shared with the build.
enum class GenerationState { Idle = 0, WritingMakefile = 1, Building = 2 };

struct Projects {
  Projects(Registry& registry, Host& host, std::string compilerRoot, std::string currentDir)
      : registry(registry), host(host), compilerRoot(std::move(compilerRoot)),
        currentDir(std::move(currentDir)) {}

  Registry& registry;
  Host& host;
  std::string compilerRoot;
  std::string currentDir;

  ProjectRecord current;
  StringList list;           // every project name
  std::string currentName;   // survives while the record is rebuilt
  std::string commandLineProject;  // "/prj:" of the command line
  GenerationState generation = GenerationState::Idle;
  bool saveSettingsAtExit = true;
  ProjectSeams seams;

  void SetCurrentDir(const std::string& dir) {
    currentDir = dir;
    if (seams.changeDirectory) seams.changeDirectory(dir);
  }
};

}  // namespace mirel
