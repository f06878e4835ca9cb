#pragma once
// The makefile of the current project, written into its make directory.
#include "project/projects.h"

namespace mirel {

// The first line of every generated makefile; a makefile without it was written by hand.
inline constexpr const char* kMakefileMarker = "# Mirel Makefile";

// Writes "<MakeDir>/Makefile" for the current project, running the compiler's dependency mode
// for each C source and resource script. 1, or 0 after reporting.
int GenerateMakefile(Projects& projects);
// Rewrites every "LIBS=" line of the existing makefile with the project's Libraries; the number
// of lines replaced (0 also when there is no makefile).
int ReplaceLibsLine(Projects& projects);

}  // namespace mirel
