#pragma once
// The debug engine: starts or attaches to the debuggee, runs the debug-event loop on a thread
// of its own and turns every event into a decision (continue, stop and show where, step on),
// and carries out the run commands of the user interface.
//
// The user interface thread issues commands; the debugger thread waits for debug events. They
// meet through three signals kept under one lock (running: manual, resume and kill: automatic),
// the equivalents of the system's event objects.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "debugger/debug/breakpoints.h"
#include "debugger/debug/debug_symbols.h"
#include "debugger/debug/debuggee.h"
#include "debugger/debug/event_log.h"
#include "platform/debug_target.h"

namespace mirel {

// Notifications posted to the user interface (the debugger window's and main window's).
enum DebugNotice : int {
  kNoticeStopped = 8046,
  kNoticeRunning = 8047,
  kNoticeInitialBreakpoint = 4624,
  kCommandExecute = 340,
  kCommandStopDebugging = 100,
  kCommandShowInstructions = 550,
  kNoticeEnded = -1,  // the end-of-debugging notice
};

struct DebugEngineHooks {
  std::function<void(const std::string& text)> info;    // information box
  std::function<void(const std::string& text)> error;   // error box
  std::function<void(const std::string& text)> status;  // status line
  // Posted, not called through: the receiver acts on its own thread.
  std::function<void(int notice)> notify;
  // Show the debuggee's position in the editor (an empty file: no source there).
  std::function<void(const SourcePosition& position)> showPosition;
  // An exception that stops the debuggee (title "Mirel debugger: Exception.").
  std::function<void(const EXCEPTION_RECORD& record, const CONTEXT& context)> exceptionDialog;
  // Breakpoint marks: a line breakpoint was set (true) or removed (false) at file:line.
  std::function<void(const std::string& file, int line, bool set)> breakpointMark;
};

struct DebugStart {
  std::string executable;
  std::string arguments;
  std::string directory;
  std::optional<uint32_t> attachProcessId;
  bool trapAllExceptions = false;  // bit 0 of DebuggerFlags; always on when attached
  // The remembered breakpoints (file, line), established when the image is loaded.
  std::vector<std::pair<std::string, int>> breakpoints;
};

enum class DebugState { Idle, Running, Stopped, Ended };

// The value a function returned, recorded when a step ran over its call.
struct ReturnValue {
  uint32_t function = 0;
  uint32_t eax = 0;
};

class DebugEngine {
 public:
  DebugEngine(DebugTarget& target, DebugSymbols& symbols, DebugEngineHooks hooks);
  ~DebugEngine();
  DebugEngine(const DebugEngine&) = delete;
  DebugEngine& operator=(const DebugEngine&) = delete;

  // Starts the debugger thread, which creates the process (or attaches). False (message 4533
  // "Impossible to start the debugger") when the thread cannot be made.
  bool Start(const DebugStart& start);

  // ---- run commands of the user interface (each refuses with "Program is running" where it
  // needs a stopped debuggee)
  void Go();
  void StepInto();
  void StepOver();
  void StepOut();
  // One machine instruction, calls included.
  void StepInstruction();
  bool RunToCursor(const std::string& file, int line);
  bool SetNextStatement(int line);
  void Break();
  // Ends the debuggee through its own exit function (or terminates it).
  void Kill();
  void StopDebugging();

  // ---- breakpoints
  // Toggles at the nearest line with code; the line used, 0 when breakpoints were removed,
  // nullopt on failure (messages 4537, 4538 or 4531 shown).
  std::optional<int> ToggleBreakpoint(const std::string& file, int line);
  BreakpointRecord* SetBreakpointAt(uint32_t address, uint32_t flags = kBreakUser | kBreakInternal);
  bool SetPassCount(BreakpointRecord* record, int count);
  // Data breakpoint slots: address 0 frees the slot. Only while stopped.
  bool SetDataBreakpoint(int slot, uint32_t address, int type, int length,
                         const std::string& expression = {});
  std::vector<BreakpointRecord> Breakpoints();
  // The breakpoints the user set (on lines or functions), newest first; only while stopped.
  std::vector<BreakpointRecord*> UserBreakpoints();
  const DataBreakpointSlot& DataSlot(int slot) const { return dataBreakpoints_.Slot(slot); }

  // ---- state
  DebugState State() const;
  bool Stopped() const;
  bool Active() const;
  SourcePosition Position() const;
  CONTEXT Context() const;
  uint32_t ExitCode() const;
  std::vector<ReturnValue> ReturnValues() const;
  EventLog& Log() { return log_; }
  Debuggee& Memory() { return debuggee_; }
  const std::string& CommandLine() const { return commandLine_; }
  // Waits until the debuggee stops or ends; false when the time ran out.
  bool WaitForStop(std::chrono::milliseconds timeout);

 private:
  // StopHandled: stops at a fault of the debugger's own making, continued as handled.
  enum class Decision { Continue, NotHandled, Stop, StopHandled, Hold };
  enum StepResult { kStepError = 0, kStepSingle = 1, kStepRunOn = 2 };

  void Thread();
  bool Launch();
  void Resume();
  void HandleEvent(const DEBUG_EVENT& event);
  Decision OnCreateProcess(const DEBUG_EVENT& event);
  Decision OnException(const DEBUG_EVENT& event);
  Decision OnBreakpoint(uint32_t address);
  Decision OnSingleStep();
  Decision SteppedTo(uint32_t eip);
  int StepDecision(uint32_t eip);
  bool AtLineEntry(uint32_t eip) const;
  void StopHere();
  void EnterStopped();
  void LocateAndShow();
  void TakeContext();
  void ActivateCodeProtection();
  void RestoreCodeProtection();
  std::optional<uint32_t> ExitFunction();
  bool RefuseWhenRunning();
  void Signal(bool& flag);
  void SignalResume();
  std::string LogDetails(const DEBUG_EVENT& event, EventDetails& details);
  void Report(const std::string& text, bool isError);
  void Notify(int notice);
  void EndLoop();
  void Drain();
  void Establish();
  std::optional<int> ToggleAt(const SourcePosition& position);

  DebugTarget& target_;
  DebugSymbols& symbols_;
  DebugEngineHooks hooks_;
  Debuggee debuggee_;
  BreakpointList breakpoints_;
  DataBreakpoints dataBreakpoints_;
  EventLog log_;
  std::thread thread_;

  // The signals and the state the two threads share.
  mutable std::mutex mutex_;
  std::condition_variable signal_;
  std::condition_variable changed_;
  bool running_ = false;
  bool resume_ = false;
  bool kill_ = false;
  bool active_ = false;
  bool stopped_ = false;
  bool ended_ = false;
  bool threadDone_ = false;
  // Held by whichever thread works on the debuggee's state.
  std::recursive_mutex work_;

  DebugStart start_;
  std::string commandLine_;
  DebugHandle process_ = 0, mainThread_ = 0;
  uint32_t processId_ = 0, mainThreadId_ = 0;
  uint32_t imageBase_ = 0, startAddress_ = 0;
  bool processCreated_ = false;
  bool noDebugInfo_ = false;
  bool attached_ = false;
  int firstBreakpoint_ = 0;  // 0 before the system's initial breakpoint, 1 after, 2 later
  int unknownBreakpointsAnnounced_ = 0;
  bool suspendedByBreak_ = false;
  std::optional<DEBUG_EVENT> pendingEvent_;  // taken, not yet continued
  uint32_t pendingStatus_ = DBG_CONTINUE;    // how it is continued
  std::optional<DEBUG_EVENT> deferredEvent_;  // arrived as Break stopped the debuggee

  CONTEXT context_{};
  uint32_t lastExceptionAddress_ = 0;
  bool stepping_ = false, stepInto_ = false, stepOver_ = false, stepInstruction_ = false;
  BreakpointRecord* pendingBreakpoint_ = nullptr;  // int3 to write back after the next step
  bool rearmDataBreakpoints_ = false;
  bool codeProtection_ = false;
  bool codeProtectionSaved_ = false;
  uint32_t codeRegion_ = 0, codeRegionSize_ = 0, codeProtectionOld_ = 0;
  bool callWithoutDebugInfo_ = false;
  std::vector<ReturnValue> returnValues_;
  SourcePosition position_;
  std::optional<FunctionInfo> currentFunction_;
  uint32_t exitCode_ = 0;
};

}  // namespace mirel
