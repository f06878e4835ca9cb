#pragma once
// What makes a project buildable: its make directory, tools, output and error files.
#include <string>

#include "project/projects.h"

namespace mirel {

// The make directory: "vot" below SourcesDir, else the first of "vot1".."vot8" that does not
// exist, created. 1, or 0 after "Impossible to create a project subdir in\n%s".
int EnsureMakeDirectory(Projects& projects, ProjectRecord& project);
// The defaults of a buildable project (make directory, make command, error file, include path,
// output name). 1, or 0 after reporting.
int EnsureProjectDefaults(Projects& projects, ProjectRecord& project);
// Fills what a makefile needs and warns about sources kept in the compiler's bin directory.
void CompleteProject(Projects& projects, ProjectRecord& project);
// Checks each ";"-separated directory; a missing one is created when the user agrees (ask) or
// reported (4380). 1 when all exist.
int CheckDirectories(Projects& projects, const std::string& directories, bool ask);
// Adds a library to Libraries (lower case, once, without the compiler's lib directory).
void AddLibrary(Projects& projects, ProjectRecord& project, const std::string& library);
// The output file name of a project of this type: name + ".lib", ".dll" or ".exe".
std::string OutputExtension(int compilerFlags);

}  // namespace mirel
