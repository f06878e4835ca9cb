#pragma once
// printf formatting for the guest: the format and the arguments are read from guest memory
// the way msvcrt reads them (doubles and 64-bit integers take 8 bytes of the argument list).
#include <cstdint>
#include <string>

namespace mirel::emu {

class Machine;

// Formats with the arguments starting at argumentList. %n is not supported (it writes
// through a guest pointer and is a favourite of exploits): it prints nothing.
std::string FormatGuest(Machine& machine, const std::string& format, uint32_t argumentList);

}  // namespace mirel::emu
