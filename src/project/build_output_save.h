#pragma once
// "Save to file" of the output window's context menu.
#include "platform/host.h"

namespace mirel {

// Asks for a file name and writes the window's title with the date and time, then every line.
// The number of lines written, 0 when there was nothing to write or it failed.
int SaveOutputWindow(Host& host);

}  // namespace mirel
