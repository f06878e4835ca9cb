#pragma once
// The line difference engine as CMS asks it for edit scripts.
#include "cms/edit_script.h"

namespace mirel {

// Scripts whose last inserted line stands without a line end when the new text has none, so
// every revision rebuilds byte for byte; -1 when the engine fails.
EditScriptMaker DifferenceEngineMaker();

}  // namespace mirel
