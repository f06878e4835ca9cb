#pragma once
// The debugging interface over the emulator: the guest runs on a thread of its own; the
// debugger's calls stop it for a moment (or find it stopped at an event) and act on the machine.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "emu/machine.h"
#include "platform/debug_target.h"

namespace mirel::emu {

struct DebugTargetOptions {
  std::string systemDir;  // empty: the compiler root's lib/emu
  // The debuggee's console output; unset: our own standard streams.
  std::function<void(int fd, std::string_view text)> output;
  // The processor that runs the debuggee; unset: the emulator.
  ProcessorFactory processor;
};

// CreateProcess runs a program here; DebugActiveProcess attaches to one that votrun
// --attachable runs in another process.
std::unique_ptr<DebugTarget> MakeEmulatorDebugTarget(DebugTargetOptions options = {});

// A program that runs without a debugger until one attaches (votrun --attachable).
class AttachableRun {
 public:
  static std::unique_ptr<AttachableRun> Start(const MachineOptions& options, std::string& error);
  virtual ~AttachableRun() = default;
  // The interface the attached debugger is served from.
  virtual DebugTarget& Target() = 0;
  virtual void AttachDebugger() = 0;
  // Waits for the program's end and gives its exit code.
  virtual uint32_t WaitForExit() = 0;
  virtual std::optional<EXCEPTION_RECORD> FatalException() = 0;
};

}  // namespace mirel::emu
