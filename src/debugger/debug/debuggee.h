#pragma once
// The memory and register operations the debugger performs on the stopped debuggee, each
// reporting its own failure in the debugger's words.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/debug_target.h"

namespace mirel {

class Debuggee {
 public:
  using Report = std::function<void(const std::string& text)>;

  Debuggee(DebugTarget& target, Report error) : target_(target), error_(std::move(error)) {}

  DebugTarget& Target() { return target_; }
  void SetThread(DebugHandle thread) { thread_ = thread; }
  DebugHandle Thread() const { return thread_; }

  // All bytes or failure (not reported: callers word it).
  bool Read(uint32_t address, void* buffer, size_t size);
  bool ReadByte(uint32_t address, uint8_t& byte) { return Read(address, &byte, 1); }
  // Makes the page writable for the moment; failure reports "Error %d in %s, line %d".
  bool WriteByte(uint32_t address, uint8_t byte);

  // "GetThreadContext failed. Error code %d" and its SetThreadContext twin on failure.
  bool GetContext(CONTEXT& context, uint32_t flags);
  bool SetContext(const CONTEXT& context, uint32_t flags);
  // Sets or clears the trap flag; "Impossible to put debuggee in single step" on failure.
  bool SetTrapFlag(bool on);
  // The instruction pointer goes back over an int3 that ran; "Impossible to restart debuggee".
  bool BackUpInstructionPointer();
  bool SetInstructionPointer(uint32_t eip);
  uint32_t InstructionPointer();

 private:
  DebugTarget& target_;
  Report error_;
  DebugHandle thread_ = 0;
};

}  // namespace mirel
