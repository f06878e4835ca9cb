#pragma once
// The debugging interface over the emulator: the guest runs on a thread of its own; the
// debugger's calls stop it for a moment (or find it stopped at an event) and act on the machine.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/debug_target.h"

namespace mirel::emu {

struct DebugTargetOptions {
  std::string systemDir;  // empty: the compiler root's lib/emu
  // The debuggee's console output; unset: our own standard streams.
  std::function<void(int fd, std::string_view text)> output;
};

std::unique_ptr<DebugTarget> MakeEmulatorDebugTarget(DebugTargetOptions options = {});

}  // namespace mirel::emu
