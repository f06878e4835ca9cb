#pragma once
// Numbers typed in the binary editor's dialogs.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host.h"

namespace mirel {

// Hexadecimal: leading blanks skipped, digits up to the end or a blank; anything else reports
// 4201 and gives nothing.
std::optional<std::uint64_t> ParseHexNumber(Host& host, std::string_view text);
// An offset typed in hexadecimal (as above) or in decimal.
std::optional<std::uint64_t> ParseOffset(Host& host, std::string_view text, bool hex);
// A byte typed in decimal: 0 to 255, else 4202.
std::optional<unsigned char> ParseDecimalByte(Host& host, std::string_view text);

}  // namespace mirel
