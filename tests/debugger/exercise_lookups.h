#pragma once
// Runs every lookup of the reader over the tables it built, for the tests and the fuzz target
// that feed it damaged images: whatever the file held, none of them may read outside it.
#include "debugger/dbginfo.h"

namespace mirel::debugger::testing {

void ExerciseLookups(DebugInfo& info);

}  // namespace mirel::debugger::testing
