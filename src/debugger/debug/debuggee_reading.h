#pragma once
// What the debugger reads out of the debuggee's memory besides variables: debug strings, the
// names of DLLs, and the imports and exports of the images it has loaded.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/debug_target.h"

namespace mirel {

// At most 2048 bytes; UTF-16 (second byte zero, longer than one character) becomes 8-bit;
// trailing zeros and newlines are cut.
std::string ReadDebugString(DebugTarget& target, const OUTPUT_DEBUG_STRING_INFO& info);

// From the event's name pointer, else from the DLL's export directory; nullopt when neither.
std::optional<std::string> ReadDllName(DebugTarget& target, const LOAD_DLL_DEBUG_INFO& info);

// The name an image's export directory gives itself; nullopt when the headers are not there.
std::optional<std::string> ExportedName(DebugTarget& target, uint32_t imageBase);

// Where the image's import of function from dll leads (the content of its import-address
// slot); nullopt when the image does not import it. DLL names compare without case.
std::optional<uint32_t> ImportTarget(DebugTarget& target, uint32_t imageBase,
                                     const std::string& dll, const std::string& function);

// A zero-terminated string of at most max bytes.
std::string ReadText(DebugTarget& target, uint32_t address, size_t max);

}  // namespace mirel
