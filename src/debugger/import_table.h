#pragma once
// The functions an image imports, read from its import directory.
#include <vector>

#include "debugger/byte_reader.h"
#include "debugger/debug_records.h"

namespace mirel::debugger {

// In import-table order. Imports by ordinal are left out; an unreadable entry ends the walk.
std::vector<ImportRecord> ReadImports(ByteSpan file, const ImageInfo& info);

}  // namespace mirel::debugger
