#pragma once
// Project files (".prj"): a project's key as text, to be imported in another directory.
#include <string>

#include "project/projects.h"

namespace mirel {

inline constexpr const char* kProjectFileMarker = "Mirel project file. Do NOT edit";

// Writes the project's key into file ("" gives "<current dir>/<name>.prj", lower case). 1, or 0
// after reporting.
int ExportProject(Projects& projects, const std::string& name, const std::string& file = "");
// Stores the project of a ".prj" file in its own key with its paths moved to the file's
// directory, and lists it. Its name, or "" after reporting.
std::string ImportProject(Projects& projects, const std::string& file);

}  // namespace mirel
