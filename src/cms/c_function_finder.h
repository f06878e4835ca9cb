#pragma once
// The C scanner as the function history asks it.
#include "cms/cms_function_history.h"

namespace mirel {

// Each function from its name's line to its closing brace's line.
FunctionFinder CFunctionFinder();

}  // namespace mirel
