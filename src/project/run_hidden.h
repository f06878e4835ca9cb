#pragma once
// Running a program of the compiler system hidden, as the makefile generator and the build do.
#include <string_view>

#include "platform/host.h"
#include "platform/process.h"

namespace mirel {

// The exit code of the program, or -1 when it could not be started (error, when given, receives
// the system's error number) or ended without one ("Impossible to get the exit code for
// command\n%s", 437, is shown then).
int RunHidden(Host& host, std::string_view commandLine, const RunOptions& options = {},
              int* error = nullptr);

}  // namespace mirel
