#pragma once
// The C function finder: the functions of a C text with the lines where each starts and ends,
// found without running the compiler.
#include "language/function_list.h"
#include "language/line_source.h"

namespace mirel {

// Rebuilds `list` from the text and marks it up to date; the number of functions found.
int ScanCFunctions(const LineSource& lines, FunctionList& list);

}  // namespace mirel
