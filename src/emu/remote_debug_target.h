#pragma once
// The debugging interface of a program that another process (votrun --attachable) runs: every
// call goes over that process's local socket.
#include <memory>

#include "platform/debug_target.h"

namespace mirel::emu {

// Connects to the program of that process id; nothing (and lastError) when it cannot.
std::unique_ptr<DebugTarget> ConnectRemoteDebugTarget(uint32_t processId, uint32_t& lastError);

}  // namespace mirel::emu
