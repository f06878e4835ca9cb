#pragma once
// scanf for the guest: conversions read from a character source, results stored through the
// guest's pointers the way msvcrt stores them.
#include <cstdint>
#include <functional>
#include <string>

namespace mirel::emu {

class Machine;

struct ScanSource {
  std::function<int()> get;         // next character, or -1 at the end
  std::function<void(int)> unget;   // puts one character back
};

// The number of fields stored, or -1 when the input ended before the first conversion.
int ScanGuest(Machine& machine, const std::string& format, uint32_t argumentList,
              ScanSource& source);

}  // namespace mirel::emu
