/*
 * Wraps the debug target's memory and context calls for one chosen thread of the debuggee, and
 * reports each failure through the error reporter. Plain reads, SetInstructionPointer and
 * InstructionPointer are the exceptions: they only return false or 0.
 */
#include "debugger/debug/debuggee.h"

#include "shell/catalogue.h"

namespace mirel {

bool Debuggee::Read(uint32_t address, void* buffer, size_t size) {
  return target_.ReadProcessMemory(address, buffer, size, nullptr);
}

bool Debuggee::WriteByte(uint32_t address, uint8_t byte) {
  uint32_t old = 0;
  // The write is tried even when the protection change fails, and only a successful change is
  // undone, using the old protection that it returned.
  bool unprotected = target_.VirtualProtectEx(address, 1, PAGE_READWRITE, &old);
  bool written = target_.WriteProcessMemory(address, &byte, 1, nullptr);
  // The error code is taken before protection is restored, so the restoring call cannot replace it
  // in the message.
  uint32_t error = target_.GetLastError();
  if (unprotected) target_.VirtualProtectEx(address, 1, old, &old);
  if (!written) error_(Format("Error %d in %s, line %d", static_cast<int>(error), __FILE_NAME__, __LINE__));
  return written;
}

bool Debuggee::GetContext(CONTEXT& context, uint32_t flags) {
  context.ContextFlags = flags;
  if (target_.GetThreadContext(thread_, context)) return true;
  error_(Format("%s failed. Error code %d", "GetThreadContext",
                static_cast<int>(target_.GetLastError())));
  return false;
}

bool Debuggee::SetContext(const CONTEXT& context, uint32_t flags) {
  // The flags go into a copy, so the caller's context keeps its own ContextFlags.
  CONTEXT c = context;
  c.ContextFlags = flags;
  if (target_.SetThreadContext(thread_, c)) return true;
  error_(Format("%s failed. Error code %d", "SetThreadContext",
                static_cast<int>(target_.GetLastError())));
  return false;
}

bool Debuggee::SetTrapFlag(bool on) {
  CONTEXT c{};
  // The same flag set is read and written back, so EFlags is the only register that changes.
  c.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS | CONTEXT_FLOATING_POINT;
  if (target_.GetThreadContext(thread_, c)) {
    c.EFlags = on ? c.EFlags | kTrapFlag : c.EFlags & ~kTrapFlag;
    if (target_.SetThreadContext(thread_, c)) return true;
  }
  error_("Impossible to put debuggee in single step");
  return false;
}

bool Debuggee::BackUpInstructionPointer() {
  CONTEXT c{};
  c.ContextFlags = CONTEXT_CONTROL;
  if (target_.GetThreadContext(thread_, c)) {
    // After an int3 runs, the pointer sits one byte past it. An int3 at 0x401000 leaves Eip at
    // 0x401001, which is set back to 0x401000.
    --c.Eip;
    if (target_.SetThreadContext(thread_, c)) return true;
  }
  error_("Impossible to restart debuggee");
  return false;
}

bool Debuggee::SetInstructionPointer(uint32_t eip) {
  CONTEXT c{};
  c.ContextFlags = CONTEXT_CONTROL;
  if (!target_.GetThreadContext(thread_, c)) return false;
  c.Eip = eip;
  return target_.SetThreadContext(thread_, c);
}

uint32_t Debuggee::InstructionPointer() {
  CONTEXT c{};
  c.ContextFlags = CONTEXT_CONTROL;
  // When the context cannot be read, this returns 0 with no message.
  return target_.GetThreadContext(thread_, c) ? c.Eip : 0;
}

}  // namespace mirel
