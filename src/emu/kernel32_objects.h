#pragma once
// What the kernel32 host functions share: the program's handles and Windows error codes.
#include <cstdint>
#include <string>

#include "emu/host_functions.h"

namespace mirel::emu {

constexpr uint32_t kInvalidHandle = 0xFFFFFFFF;
constexpr uint32_t kStdInput = 0x3, kStdOutput = 0x7, kStdError = 0xB;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kCurrentProcess = 0xFFFFFFFF, kCurrentThread = 0xFFFFFFFE;

uint32_t NewObject(Machine& m, KernelObject object);
KernelObject* FindObject(Machine& m, uint32_t handle);
Thread* ThreadOf(Machine& m, uint32_t handle);
// The Windows error code for errno of this system.
uint32_t Win32Error(int hostErrno);
// Sets the thread's last error from errno here; returns value.
uint32_t FailWithLastError(Machine& m, uint32_t value = 0);
// Copies text with its terminator into a guest buffer of size bytes; the length copied, or
// the size needed (with the terminator) when the buffer is too small.
uint32_t CopyOut(Machine& m, uint32_t buffer, uint32_t size, const std::string& text);

}  // namespace mirel::emu
