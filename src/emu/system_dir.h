#pragma once
// Where the emulator's own system DLLs are installed: lib/emu of the compiler root, found from
// the running program (root/bin/<program>).
#include <string>

namespace mirel::emu {

std::string DefaultSystemDir();

}  // namespace mirel::emu
