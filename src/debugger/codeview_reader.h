#pragma once
// Reads the CodeView 4 area of an image (behind a type-2 debug-directory entry) into the shared
// tables: modules, source files and lines, functions and locals, symbols and types.
#include <vector>

#include "debugger/byte_reader.h"
#include "debugger/debug_records.h"
#include "platform/host.h"

namespace mirel::debugger {

// modules is the shared module table (entry 0 unused); the image's modules are numbered after
// the ones already in it. dll is the DLL being read, null for the executable. A module index
// outside the table in a source-module subsection is reported with message 5102. Returns the
// number of modules the image described.
int ReadCodeView(Host& host, ByteSpan area, ImageTables& image, DllRecord* dll,
                 std::vector<ModuleRecord>& modules);

}  // namespace mirel::debugger
