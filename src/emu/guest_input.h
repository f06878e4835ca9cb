#pragma once
// The program's reads from its input streams. Where a debugger may have to stop the program
// while it waits for input, a read never blocks the emulator: a host call that finds no input
// gives back what it took, and is made again once input arrives.
#include "emu/runtime_state.h"

namespace mirel::emu {

constexpr int kEndOfInput = -1;

// Thrown by TakeInputByte when the program has to wait for input on fd.
struct InputWait {
  int fd;
};

// The next byte of f, or kEndOfInput at its end or on an error (f's flags say which).
// With interruptible input (RuntimeState::interruptibleInput) it throws InputWait instead of
// blocking.
int TakeInputByte(RuntimeState& runtime, GuestFile& f);

// After every host call: a call that waited gives its input back to be read again.
void FinishInputCall(RuntimeState& runtime, bool waited);

// Whether a read of fd would find something (data, its end, or an error).
bool InputReady(int fd);

}  // namespace mirel::emu
