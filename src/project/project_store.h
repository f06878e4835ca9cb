#pragma once
// A project in the settings store: the subkey of the IDE key that bears its name, and the
// project values of the IDE key itself.
#include "project/projects.h"
#include "shell/settings.h"

namespace mirel {

// Parts of SaveProjectFiles.
enum ProjectFilesPart : int { kSaveFiles = 1, kSaveReleases = 2 };

// The settings of the current project's key. 1, or 0 after reporting; saving does nothing (1)
// when no project is current or the project list is empty.
int LoadProjectSettings(Projects& projects);
int SaveProjectSettings(Projects& projects);
// Files, dependencies, CMS users and options (kSaveFiles) and releases (kSaveReleases). Saving
// happens only while settings are saved at exit; the first failed write stops it.
int LoadProjectFiles(Projects& projects);
int SaveProjectFiles(Projects& projects, int parts);
// The CMS user name, kept apart in the project key.
int SaveCmsUserName(Projects& projects);

// The longest project name the project list is rebuilt with.
inline constexpr std::size_t kProjectKeyNameLength = 50;
// The project list from the subkeys of the IDE key (names of at most kProjectKeyNameLength
// characters).
void RebuildProjectList(Projects& projects);

// "Projects", "Project%d" and "CurrentProject" in the IDE key, and opening the current project
// after the settings are read.
SettingsHooks ProjectSettingsHooks(Projects& projects);

}  // namespace mirel
