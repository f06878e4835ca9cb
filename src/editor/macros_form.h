#pragma once
// The macro form: define, change and delete keyboard macros on a working copy of the list.
#include "editor/macros.h"
#include "platform/host.h"

namespace mirel {

namespace macroform {
inline constexpr int Key = 201, Text = 202, Add = 203, Delete = 204;
}

// OK puts the working copy in place of macros; Cancel leaves them as they were. true after OK.
bool RunMacroForm(Host& host, MacroList& macros);

}  // namespace mirel
