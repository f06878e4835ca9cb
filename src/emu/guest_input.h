#pragma once
// The program's reads from its input streams. Where a debugger may have to stop the program
// while it waits for input (GuestFile::interruptible), a read never blocks the emulator: a host
// call that finds no input gives back what it took, and is made again once input arrives.
#include <cstddef>

#include "emu/runtime_state.h"

namespace mirel::emu {

// Thrown by a read that would wait for input on fd.
struct InputWait {
  int fd;
};

// At the start of a read from f: what the host call takes from now on can be given back.
void BeginInputRead(GuestFile& f);
// Before f's buffer is filled from its descriptor: throws InputWait when that would wait.
void CheckInputWaiting(GuestFile& f);
// The bytes a read of the current host call took from f's buffer.
void NoteInputTaken(GuestFile& f, const char* bytes, size_t size);
// After every host call: a call that waited gives its input back to be read again.
void FinishInputCall(RuntimeState& runtime, bool waited);
// Whether a read of fd would find something (data, its end, or an error).
bool InputReady(int fd);

}  // namespace mirel::emu
