#pragma once
// Opening, closing and erasing projects.
#include <string>

#include "project/projects.h"

namespace mirel {

// A name a project key may bear: 1 to 199 characters, no blanks, no path separators, no
// control characters.
bool ValidProjectName(std::string_view name);

// Makes a listed project current: reads its settings and files, enters its directory, reopens
// its documents and makes its defaults. 1, or 0 after reporting.
int OpenProject(Projects& projects, const std::string& name);
// Saves the current project and makes none current (no question).
void SaveAndCloseProject(Projects& projects);
// The "Close..." command: asks "Close <name>?" (110) first. 1 when closed.
int CloseProject(Projects& projects);
// The "Erase..." command for name: asks "Erase <name>" (14), closes it when current, removes it
// from the list and deletes its key. 1 when erased.
int EraseProject(Projects& projects, const std::string& name);
// A project of the list picked by the user in a form with that title; "" when cancelled.
std::string PickProject(Projects& projects, const std::string& title);

}  // namespace mirel
