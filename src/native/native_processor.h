#pragma once
// The real processor as a Machine's processor: the program's 32-bit code runs in this process,
// in the 32-bit user code segment, with its memory at its own addresses below 2 GB. Host
// function stubs reach the machine through a far call into 64-bit code; faults, breakpoints,
// single steps and time slices come back as signals. One at a time per process (the program's
// memory sits at fixed addresses); the runner's thread must not take other signal handlers.
#include <memory>

#include "emu/processor.h"

namespace mirel::native {

// Whether this host runs 32-bit code for us: an x86-64 Linux with FSGSBASE, modify_ldt and a
// 32-bit code segment that works (tried once, in a child process).
bool NativeProcessorAvailable();

// Null when the host cannot, or another native processor of this process is alive.
std::unique_ptr<emu::Processor> MakeNativeProcessor();

// The native processor where the host allows it and none is busy; otherwise the emulator.
std::unique_ptr<emu::Processor> MakePreferredProcessor();

}  // namespace mirel::native
