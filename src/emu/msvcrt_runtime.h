#pragma once
// What the host functions of msvcrt share: errno as msvcrt numbers it, the streams, guest
// copies of strings and the runtime's static buffers.
#include <cstdint>
#include <string>
#include <string_view>

#include "emu/host_functions.h"

namespace mirel::emu {

constexpr uint32_t kFileSize = 32;  // msvcrt's FILE
constexpr int kEof = -1;
constexpr int kEinval = 22;

// errno of the guest (one for the process).
uint32_t ErrnoAddress(Machine& m);
void SetErrno(Machine& m, int msvcrtNumber);
// msvcrt's number for errno of this system (the first 34 agree; the rest are renumbered).
int MsvcrtErrno(int hostErrno);
// Sets the guest's errno from errno here and returns value (for "return -1 with errno").
uint32_t FailWithErrno(Machine& m, uint32_t value = 0xFFFFFFFF);
const char* MsvcrtErrorText(int msvcrtNumber);

// A fresh heap copy of s with its terminator; 0 when the heap is full.
uint32_t GuestString(Machine& m, const std::string& s);
// A block of size bytes made once per purpose and handed out again (as msvcrt's static
// buffers are).
uint32_t StaticBlock(Machine& m, const std::string& purpose, uint32_t size);
// The host path named by the guest string at address, by the rule of guest_path.h.
std::string HostPathAt(Machine& m, uint32_t address);

// ---- streams (msvcrt_files.cpp)
uint32_t Iob(Machine& m);
inline uint32_t StandardStream(Machine& m, int number) { return Iob(m) + kFileSize * number; }
// The host stream behind a guest FILE*, or null.
GuestFile* FileOf(Machine& m, uint32_t file);
bool WriteTo(Machine& m, GuestFile& f, std::string_view text);
int ReadByte(GuestFile& f);
void FlushAllFiles(Machine& m);
// A new guest FILE over the host descriptor fd, which it then owns; 0 (errno set) when the
// heap is full.
uint32_t OpenStream(Machine& m, int fd);
// Flushes and closes a FILE of OpenStream; false when it was none or its last bytes failed.
bool CloseStream(Machine& m, uint32_t file);

}  // namespace mirel::emu
