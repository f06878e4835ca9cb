#pragma once
// The binary editor's dialogs as forms: each returns true when it changed something.
#include <string>

#include "binedit/binary_view.h"

namespace mirel {

bool AskGoTo(Host& host, BinaryView& view);  // "Goto": Offset, Hex
bool AskSearch(Host& host, BinaryView& view, std::string& lastSearch);
bool AskRepresentation(Host& host, BinaryView& view);  // "Data representation"
bool AskByte(Host& host, BinaryView& view);
bool AskChangeBytes(Host& host, BinaryView& view);

}  // namespace mirel
