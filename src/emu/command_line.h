#pragma once
// Command lines the Windows way: one string, split into arguments by the C runtime's rules
// (quotes group, backslashes escape a quote only in front of one).
#include <string>
#include <string_view>
#include <vector>

namespace mirel::emu {

std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// The argument quoted so that SplitCommandLine gives it back unchanged.
std::string QuoteArgument(std::string_view argument);

}  // namespace mirel::emu
