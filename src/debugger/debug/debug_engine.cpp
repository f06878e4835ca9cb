/*
 * Runs a debuggee on a thread of its own and turns its debug events into the stops, steps and
 * breakpoints the user works with. Start launches the thread. Thread creates the process or
 * attaches to it, then polls for events; HandleEvent logs each event and either continues it at
 * once or keeps it pending and marks the debuggee stopped. Commands on the user's thread change
 * breakpoints or step state under work_, then SignalResume wakes the loop, whose Resume continues
 * the pending event. mutex_ guards the flags and position that the user's thread reads, and is
 * taken after work_ when both are needed.
 */
#include "debugger/debug/debug_engine.h"

#include <algorithm>
#include <cstring>

#include "debugger/debug/debuggee_reading.h"
#include "debugger/debug/instruction_class.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// The loop waits at most this long for an event, so it checks the kill, resume and active flags
// again between waits.
constexpr uint32_t kEventWaitMs = 100;
// Drain waits this long for the exit, terminates the process, then waits once more; StopDebugging
// allows twice this for the thread to finish.
constexpr auto kStopWait = std::chrono::milliseconds(1500);
// Caps the call results gathered during one step.
constexpr size_t kMaxReturnValues = 10;
constexpr int kMaxResumes = 100;
// Tried in this order by ExitFunction through the symbol tables, after the import lookups fail.
const char* const kExitFunctions[] = {"_exit", "exit", "_ExitProcess@4", "ExitProcess", "_cexit"};

// The system's words for the errors of starting a program.
std::string SystemErrorText(uint32_t code) {
  // Any code not listed here becomes "Error <n>".
  switch (code) {
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_BAD_EXE_FORMAT: return "The file is not a valid Win32 application.";
    case ERROR_BAD_FORMAT: return "An attempt was made to load a program with an incorrect format.";
    case ERROR_MOD_NOT_FOUND: return "The specified module could not be found.";
    case ERROR_PROC_NOT_FOUND: return "The specified procedure could not be found.";
    case ERROR_NOT_ENOUGH_MEMORY: return "Not enough storage is available to process this command.";
    default: return Format("Error %u", code);
  }
}

}  // namespace

DebugEngine::DebugEngine(DebugTarget& target, DebugSymbols& symbols, DebugEngineHooks hooks)
    : target_(target),
      symbols_(symbols),
      hooks_(std::move(hooks)),
      debuggee_(target, [this](const std::string& text) { Report(text, true); }),
      breakpoints_(debuggee_),
      dataBreakpoints_(debuggee_) {}

DebugEngine::~DebugEngine() {
  StopDebugging();
  // StopDebugging returns early when the thread cannot be joined, so the destructor joins here as
  // well.
  if (thread_.joinable()) thread_.join();
}

void DebugEngine::Report(const std::string& text, bool isError) {
  // A missing hook drops the text.
  auto& hook = isError ? hooks_.error : hooks_.info;
  if (hook) hook(text);
}

void DebugEngine::Notify(int notice) {
  if (hooks_.notify) hooks_.notify(notice);
}

void DebugEngine::Signal(bool& flag) {
  {
    // The flag is set under mutex_, so the loop cannot test its wait predicate between the store
    // and the notification and then miss the wakeup.
    std::lock_guard lock(mutex_);
    flag = true;
  }
  signal_.notify_all();
}

// The debuggee counts as running from here on, although the debugger thread resumes it.
void DebugEngine::SignalResume() {
  {
    std::lock_guard lock(mutex_);
    // Clearing stopped_ here lets State report Running at once, and lets Break find resume_ still
    // set if it comes before the thread takes it.
    stopped_ = false;
    resume_ = true;
  }
  signal_.notify_all();
}

// ---------------------------------------------------------------- state

DebugState DebugEngine::State() const {
  std::lock_guard lock(mutex_);
  // EndLoop sets stopped_ and ended_ together, so Ended must be tested first.
  if (ended_) return DebugState::Ended;
  if (stopped_) return DebugState::Stopped;
  if (active_ || running_) return DebugState::Running;
  return DebugState::Idle;
}

bool DebugEngine::Stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

bool DebugEngine::Active() const {
  std::lock_guard lock(mutex_);
  return active_;
}

SourcePosition DebugEngine::Position() const {
  std::lock_guard lock(mutex_);
  return position_;
}

CONTEXT DebugEngine::Context() const {
  std::lock_guard lock(mutex_);
  return context_;
}

uint32_t DebugEngine::ExitCode() const {
  std::lock_guard lock(mutex_);
  return exitCode_;
}

std::vector<ReturnValue> DebugEngine::ReturnValues() const {
  std::lock_guard lock(mutex_);
  return returnValues_;
}

std::vector<BreakpointRecord> DebugEngine::Breakpoints() {
  std::lock_guard work(work_);
  // Copies are taken under work_, so the caller can read them while the debugger thread changes
  // the list.
  return {breakpoints_.All().begin(), breakpoints_.All().end()};
}

std::vector<BreakpointRecord*> DebugEngine::UserBreakpoints() {
  std::lock_guard work(work_);
  std::vector<BreakpointRecord*> user;
  // The pointers point into the list, so each one is good only while its record stays there; user
  // and function breakpoints count, temporary ones do not.
  for (BreakpointRecord& b : breakpoints_.All())
    if ((b.flags & (kBreakUser | kBreakFunction)) && !(b.flags & kBreakTemporary))
      user.push_back(&b);
  return user;
}

bool DebugEngine::WaitForStop(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Returns false when the timeout passes with neither a stop nor an end; EnterStopped and EndLoop
  // notify changed_.
  return changed_.wait_for(lock, timeout, [&] { return stopped_ || ended_; });
}

bool DebugEngine::RefuseWhenRunning() {
  DebugState state = State();
  if (state == DebugState::Stopped) return false;
  // Idle and Ended are refused without a message; only a running debuggee gets the status text.
  if (state == DebugState::Running && hooks_.status) hooks_.status("Program is running");
  return true;
}

// ---------------------------------------------------------------- start and the event loop

bool DebugEngine::Start(const DebugStart& start) {
  // A previous session's thread may have ended without being joined; thread_ cannot be assigned
  // again until it is.
  if (thread_.joinable()) thread_.join();
  start_ = start;
  commandLine_ = Format("%s %s", start.executable.c_str(), start.arguments.c_str());
  attached_ = start.attachProcessId.has_value();
  // An attached program already runs past its start, so each of its exceptions stops it.
  if (attached_) start_.trapAllExceptions = true;
  log_.Clear();
  {
    std::lock_guard lock(mutex_);
    running_ = resume_ = kill_ = stopped_ = ended_ = threadDone_ = false;
    // active_ is set before the thread exists, so State reports Running from the start.
    active_ = true;
  }
  try {
    thread_ = std::thread([this] { Thread(); });
  } catch (const std::system_error&) {
    std::lock_guard lock(mutex_);
    active_ = false;
    Report(FormatText(4533), true);
    return false;
  }
  return true;
}

bool DebugEngine::Launch() {
  if (attached_) {
    if (target_.DebugActiveProcess(*start_.attachProcessId)) return true;
    Report("Impossible to attach to debuggee", true);
    return false;
  }
  if (target_.CreateProcessA(commandLine_, start_.directory)) return true;
  // The system's reason is cut to at most 100 characters.
  std::string reason = SystemErrorText(target_.GetLastError()).substr(0, 100);
  Report(Format("Impossible to start %s \n%s", commandLine_.c_str(), reason.c_str()), true);
  Notify(kCommandStopDebugging);
  return false;
}

void DebugEngine::Thread() {
  if (!Launch()) {
    {
      std::lock_guard lock(mutex_);
      // The debuggee never existed, so the session ends at once; EndLoop also tells the user.
      active_ = false;
      ended_ = true;
    }
    EndLoop();
    return;
  }
  // Lets the loop below pass its wait at once and begin polling for events.
  Signal(running_);
  for (;;) {
    std::unique_lock lock(mutex_);
    // With running_ false after a stop or a Hold, the thread sleeps here until a command resumes,
    // kills or ends the session.
    signal_.wait(lock, [&] { return !active_ || kill_ || resume_ || running_; });
    // A resume is handled before any new event, under work_, so no command changes breakpoints
    // while Resume runs.
    if (resume_ && active_) {
      resume_ = false;
      lock.unlock();
      std::lock_guard work(work_);
      Resume();
      continue;
    }
    if (kill_) {
      kill_ = false;
      lock.unlock();
      // Drain lets the debuggee run its exit path, then the loop ends.
      Drain();
      break;
    }
    if (!active_) break;
    lock.unlock();
    DEBUG_EVENT event;
    // mutex_ and work_ are both free during the wait, so commands are not blocked; a timeout just
    // rechecks the flags.
    if (!target_.WaitForDebugEvent(event, kEventWaitMs)) continue;
    // work_ is taken before mutex_, the order every command uses, and running_ is read again
    // because a Break may have come during the wait.
    std::lock_guard work(work_);
    lock.lock();
    if (!running_) {  // Break stopped the debuggee meanwhile: handled when it goes on
      deferredEvent_ = event;
      continue;
    }
    lock.unlock();
    HandleEvent(event);
  }
  EndLoop();
}

// Marks the debuggee running, undoes a Break's suspension, then lets the debuggee go on. It does
// so by handling the event held back during the Break, or else by continuing the pending one.
void DebugEngine::Resume() {
  {
    std::lock_guard lock(mutex_);
    running_ = true;
    stopped_ = false;
  }
  Notify(kNoticeRunning);
  if (suspendedByBreak_) {
    uint32_t previous = 0;
    // ResumeThread returns the count before the call, so 1 or less means the thread now runs: a
    // previous count of 3 leaves 2 and the loop goes again, a previous count of 1 leaves 0 and the
    // loop stops. 0xFFFFFFFF is failure and also stops the loop.
    for (int i = 0; i < kMaxResumes; ++i) {
      previous = target_.ResumeThread(mainThread_);
      if (previous <= 1 || previous == 0xFFFFFFFF) break;
    }
    if (previous > 1 && previous != 0xFFFFFFFF) {
      Report("Unable to restart the program", true);
      EnterStopped();
      return;
    }
    suspendedByBreak_ = false;
  }
  // After one instruction the single step makes OnSingleStep re-arm the data breakpoints.
  if (dataBreakpoints_.AnyActive()) {
    debuggee_.SetTrapFlag(true);
    rearmDataBreakpoints_ = true;
  }
  // An event that arrived during the Break was never continued, so it is handled now instead of
  // continuing the pending one.
  if (deferredEvent_) {
    DEBUG_EVENT event = *deferredEvent_;
    deferredEvent_.reset();
    HandleEvent(event);
    return;
  }
  if (pendingEvent_) {
    target_.ContinueDebugEvent(pendingEvent_->dwProcessId, pendingEvent_->dwThreadId,
                               pendingStatus_);
    pendingEvent_.reset();
  }
}

// Ending: the debuggee runs its exit path (Kill set it on its way) with no breakpoint left in
// it; one that does not end in time is terminated. Its exit is logged either way.
void DebugEngine::Drain() {
  std::unique_lock work(work_);
  // The loop walks a copy, because each Delete changes the list; each Delete writes back the
  // replaced byte.
  for (const BreakpointRecord& r : std::vector<BreakpointRecord>(breakpoints_.All().begin(),
                                                                 breakpoints_.All().end()))
    breakpoints_.Delete(breakpoints_.AtAddress(r.address));
  if (pendingEvent_) {
    // Whatever stopped the debuggee is continued as handled, so it can run toward its exit.
    target_.ContinueDebugEvent(pendingEvent_->dwProcessId, pendingEvent_->dwThreadId,
                               DBG_CONTINUE);
    pendingEvent_.reset();
  }
  auto deadline = std::chrono::steady_clock::now() + kStopWait;
  bool exited = false;
  bool terminated = false;
  while (!exited) {
    // After the first deadline the process is terminated and given one more wait period; after the
    // second the drain gives up with no exit seen.
    if (!terminated && std::chrono::steady_clock::now() >= deadline) {
      target_.TerminateProcess(0);
      terminated = true;
      deadline += kStopWait;
    } else if (terminated && std::chrono::steady_clock::now() >= deadline) {
      break;
    }
    DEBUG_EVENT e;
    if (deferredEvent_) {
      e = *deferredEvent_;
      deferredEvent_.reset();
    } else if (!target_.WaitForDebugEvent(e, kEventWaitMs)) {
      continue;
    }
    if (std::string text = EventText(e, {}); !text.empty()) log_.Append(text);
    if (e.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
      exited = true;
      std::lock_guard lock(mutex_);
      exitCode_ = e.ExitProcess.dwExitCode;
      break;
    }
    // Exceptions other than breakpoints and single steps go to the debuggee's handlers; int3 and
    // trap leftovers of the debugger are continued as handled.
    bool pass = e.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                e.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT &&
                e.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_SINGLE_STEP;
    target_.ContinueDebugEvent(e.dwProcessId, e.dwThreadId,
                               pass ? DBG_EXCEPTION_NOT_HANDLED : DBG_CONTINUE);
  }
}

void DebugEngine::EndLoop() {
  {
    std::lock_guard work(work_);
    // The process is gone, so the records are forgotten without writing bytes back.
    breakpoints_.Clear();
    dataBreakpoints_.Clear();
    pendingBreakpoint_ = nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    active_ = false;
    stopped_ = true;
    ended_ = true;
    // threadDone_ is what StopDebugging waits on.
    threadDone_ = true;
  }
  changed_.notify_all();
  Notify(kNoticeEnded);
}

void DebugEngine::EnterStopped() {
  {
    std::lock_guard lock(mutex_);
    // With running_ false the loop sleeps until a command resumes or kills the debuggee.
    running_ = false;
    stopped_ = true;
  }
  Notify(kNoticeStopped);
  changed_.notify_all();
}

// ---------------------------------------------------------------- one debug event

void DebugEngine::HandleEvent(const DEBUG_EVENT& e) {
  EventDetails details;
  switch (e.dwDebugEventCode) {
    case CREATE_PROCESS_DEBUG_EVENT:
      // True for every create-process event after the first one.
      details.laterProcess = processCreated_;
      break;
    case LOAD_DLL_DEBUG_EVENT: {
      auto name = ReadDllName(target_, e.LoadDll);
      // Symbols are loaded only when the name could be read; otherwise the log shows the fallback
      // text.
      details.dllName = name ? *name : " impossible to get dll name";
      if (name) details.dllModules = symbols_.LoadDll(target_, *name, e.LoadDll.lpBaseOfDll);
      break;
    }
    case OUTPUT_DEBUG_STRING_EVENT:
      details.debugString = ReadDebugString(target_, e.DebugString);
      break;
    default:
      break;
  }
  std::string text = EventText(e, details);
  if (!text.empty()) log_.Append(text);

  Decision decision = Decision::Continue;
  switch (e.dwDebugEventCode) {
    case EXCEPTION_DEBUG_EVENT:
      decision = OnException(e);
      break;
    case CREATE_PROCESS_DEBUG_EVENT:
      // The initial breakpoint of a later process is let through once by OnBreakpoint instead of
      // being reported.
      if (details.laterProcess) ++unknownBreakpointsAnnounced_;
      else decision = OnCreateProcess(e);
      break;
    case EXIT_PROCESS_DEBUG_EVENT: {
      {
        std::lock_guard lock(mutex_);
        exitCode_ = e.ExitProcess.dwExitCode;
        // The event is not continued; with active_ false the loop's next wait passes and the loop
        // breaks.
        active_ = false;  // the loop ends; EndLoop marks the debuggee stopped and ended
        running_ = false;
      }
      Report(FormatText(4520, static_cast<int>(e.ExitProcess.dwExitCode)), false);
      return;  // not continued: the loop ends
    }
    case OUTPUT_DEBUG_STRING_EVENT:
      // Messages that begin with "LDR:" are reported as errors; other debug strings are only
      // logged.
      if (details.debugString.rfind("LDR:", 0) == 0) Report(details.debugString, true);
      break;
    default:
      break;
  }
  switch (decision) {
    case Decision::Continue:
    case Decision::NotHandled:
      target_.ContinueDebugEvent(e.dwProcessId, e.dwThreadId,
                                 decision == Decision::Continue ? DBG_CONTINUE
                                                                : DBG_EXCEPTION_NOT_HANDLED);
      break;
    case Decision::Stop:
    case Decision::StopHandled:
      // The event stays pending until Resume or Drain continues it.
      pendingEvent_ = e;
      // The program's own exceptions go to its handlers when it goes on; breakpoints, steps
      // and the debugger's own faults are done with.
      pendingStatus_ = decision == Decision::Stop && e.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                               e.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT &&
                               e.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_SINGLE_STEP
                           ? DBG_EXCEPTION_NOT_HANDLED
                           : DBG_CONTINUE;
      EnterStopped();
      break;
    case Decision::Hold:
      // Hold keeps the event pending like a stop, but only clears running_: the loop sleeps while
      // stopped_ stays false and nothing is announced.
      pendingEvent_ = e;
      pendingStatus_ = DBG_CONTINUE;
      {
        std::lock_guard lock(mutex_);
        running_ = false;
      }
      break;
  }
}

DebugEngine::Decision DebugEngine::OnCreateProcess(const DEBUG_EVENT& e) {
  const CREATE_PROCESS_DEBUG_INFO& info = e.CreateProcessInfo;
  processCreated_ = true;
  process_ = info.hProcess;
  mainThread_ = info.hThread;
  processId_ = e.dwProcessId;
  mainThreadId_ = e.dwThreadId;
  imageBase_ = info.lpBaseOfImage;
  startAddress_ = info.lpStartAddress;
  debuggee_.SetThread(mainThread_);
  std::string image;
  uint32_t namePointer = 0;
  // lpImageName points to a pointer in the debuggee to the name, so two reads are needed: 4 bytes
  // of pointer, then up to 300 characters of text.
  if (info.lpImageName && debuggee_.Read(info.lpImageName, &namePointer, 4) && namePointer)
    image = ReadText(target_, namePointer, 300);
  // Falls back to the path the session started with.
  if (image.empty()) image = start_.executable;
  if (!symbols_.LoadImage(target_, image, imageBase_)) {
    noDebugInfo_ = true;
    // Without debug information the program stops at its start address instead of at an entry
    // line.
    SetBreakpointAt(startAddress_, kBreakInternal);
    return Decision::Continue;
  }
  Establish();
  // An attached program has already run past its entry, so no entry breakpoint is set.
  if (attached_) return Decision::Continue;
  auto entry = symbols_.EntryFunction();
  if (!entry) {
    Notify(kCommandStopDebugging);
    return Decision::Hold;
  }
  BreakpointRecord record;
  // The temporary breakpoint goes on the entry function's first line, or on its first byte when it
  // has no lines.
  record.address = entry->lines.empty() ? entry->start : entry->lines.front().address;
  record.line = entry->lines.empty() ? 0 : entry->lines.front().line;
  record.file = entry->file;
  record.module = entry->module;
  record.flags = kBreakTemporary;
  breakpoints_.Set(record);
  TakeContext();
  return Decision::Continue;
}

void DebugEngine::Establish() {
  // Each breakpoint from the start list is resolved to code; the editor's mark is cleared when
  // that fails and moved when the code lies on another line.
  for (const auto& [file, line] : start_.breakpoints) {
    auto position = symbols_.AddressOfLine(file, line);
    // A line that already has a breakpoint is left alone, since ToggleAt would remove it.
    if (position && !breakpoints_.AtLine(position->file, position->line).empty()) continue;
    if (!position || !ToggleAt(*position)) {
      if (hooks_.breakpointMark) hooks_.breakpointMark(file, line, false);
    } else if (position->line != line && hooks_.breakpointMark) {
      hooks_.breakpointMark(file, line, false);
      hooks_.breakpointMark(file, position->line, true);
    }
  }
}

DebugEngine::Decision DebugEngine::OnException(const DEBUG_EVENT& e) {
  const EXCEPTION_RECORD& r = e.Exception.ExceptionRecord;
  lastExceptionAddress_ = r.ExceptionAddress;
  // First-chance access violations go to the program's handlers unless every exception is trapped
  // or the code is protected by the debugger; the trap flag is cleared first.
  if (r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && e.Exception.dwFirstChance &&
      !start_.trapAllExceptions && !codeProtection_) {
    debuggee_.SetTrapFlag(false);
    return Decision::NotHandled;
  }
  if (r.ExceptionCode == EXCEPTION_BREAKPOINT) return OnBreakpoint(r.ExceptionAddress);
  if (r.ExceptionCode == EXCEPTION_SINGLE_STEP) return OnSingleStep();
  if (r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && codeProtection_) {
    // Back from code without debug information into the image: step on from here, unless a
    // line starts right here (a call that ended its line), where the step ends.
    TakeContext();
    stepping_ = true;
    RestoreCodeProtection();
    // A line that starts exactly at the return point ends the step there.
    if (AtLineEntry(context_.Eip)) {
      StopHere();
      return Decision::StopHandled;
    }
    debuggee_.SetTrapFlag(true);
    return Decision::Continue;
  }
  // Any other exception stops the debuggee and is shown; with no source and no debug information
  // the instruction view is asked for.
  TakeContext();
  if (hooks_.exceptionDialog) hooks_.exceptionDialog(r, context_);
  LocateAndShow();
  if (position_.file.empty() && noDebugInfo_) Notify(kCommandShowInstructions);
  return Decision::Stop;
}

// ---------------------------------------------------------------- breakpoints reached

DebugEngine::Decision DebugEngine::OnBreakpoint(uint32_t address) {
  // firstBreakpoint_ goes from 0 to 1 at the system's initial breakpoint and to 2 at any later
  // one.
  if (firstBreakpoint_ == 0) {
    // The system's initial breakpoint: the program goes on to its entry breakpoint.
    firstBreakpoint_ = 1;
    Notify(kNoticeInitialBreakpoint);
    return Decision::Continue;
  }
  firstBreakpoint_ = 2;
  TakeContext();
  BreakpointRecord* record = breakpoints_.AtAddress(address);
  if (!record) {
    // Unknown breakpoints counted by HandleEvent are let through one per count; others are
    // reported and stop the debuggee.
    if (unknownBreakpointsAnnounced_ > 0) {
      --unknownBreakpointsAnnounced_;
      return Decision::Continue;
    }
    std::string report = Format("Breakpoint found in code:\n + Address 0x%x\n", address);
    if (auto f = symbols_.FunctionAt(address); f && f->module)
      report += Format(" + Module %d: %s\n", f->module, f->file.c_str());
    Report(report, false);
    log_.Append(report);
    LocateAndShow();
    return Decision::Stop;
  }
  uint32_t flags = record->flags;
  if (flags & kBreakJumpThrough) {
    uint32_t slot = 0, target = 0;
    // The slot address is read from address + 2, the operand of a jmp through memory, then the
    // slot's contents; Eip goes there and the jump is skipped.
    if (debuggee_.Read(address + 2, &slot, 4) && debuggee_.Read(slot, &target, 4))
      debuggee_.SetInstructionPointer(target);
    return Decision::Continue;
  }
  // The original byte goes back so the instruction itself can run.
  breakpoints_.Lift(*record);
  if (!(flags & kBreakTemporary)) {
    // A persistent breakpoint is put back by OnSingleStep after one instruction.
    debuggee_.SetTrapFlag(true);
    pendingBreakpoint_ = record;
  } else {
    if (flags & kBreakContinueStepping) {
      debuggee_.SetTrapFlag(true);
      stepping_ = true;
    }
    breakpoints_.Delete(record);
    record = nullptr;
    // Another breakpoint at this address is back in place after the step.
    if (BreakpointRecord* other = breakpoints_.AtAddress(address)) {
      debuggee_.SetTrapFlag(true);
      pendingBreakpoint_ = other;
    }
  }
  // The int3 has already run, so Eip is one past the instruction's first byte; it is moved back to
  // the start.
  debuggee_.BackUpInstructionPointer();
  TakeContext();
  // A return breakpoint outside any known function comes from a step over a call by instruction,
  // which ends here.
  if ((flags & kBreakReturn) && !currentFunction_) {
    StopHere();  // a step by instruction over a call
    return Decision::Stop;
  }
  if (flags & kBreakReturn) {
    {
      std::lock_guard lock(mutex_);
      int32_t displacement = 0;
      // The 4 bytes before Eip are taken as the call's displacement, so the callee is Eip plus it.
      // A return address of 0x401005 with displacement 0x100 gives 0x401105; Eax holds the
      // returned value.
      if (returnValues_.size() < kMaxReturnValues &&
          debuggee_.Read(context_.Eip - 4, &displacement, 4))
        returnValues_.push_back({context_.Eip + static_cast<uint32_t>(displacement), context_.Eax});
    }
    debuggee_.SetTrapFlag(true);
    return SteppedTo(context_.Eip);
  }
  // A step-out breakpoint was deleted with stepping_ and the trap flag set, so the next single
  // step goes on through SteppedTo.
  if ((flags & kBreakTemporary) && (flags & kBreakContinueStepping)) return Decision::Continue;
  // record is null for a temporary breakpoint, so only persistent ones count passes; each pass
  // takes one from the count.
  if (record && (flags & kBreakPassCount) && record->passCount >= 1) {
    --record->passCount;
    return Decision::Continue;
  }
  // The trap flag stays: it puts a persistent breakpoint back after the next instruction.
  stepping_ = stepInto_ = stepOver_ = stepInstruction_ = false;
  TakeContext();
  LocateAndShow();
  return Decision::Stop;
}

void DebugEngine::StopHere() {
  stepping_ = stepInto_ = stepOver_ = stepInstruction_ = false;
  debuggee_.SetTrapFlag(false);
  TakeContext();
  LocateAndShow();
}

// ---------------------------------------------------------------- single steps

DebugEngine::Decision DebugEngine::OnSingleStep() {
  // The first single step after a resume with data breakpoints re-arms them.
  if (rearmDataBreakpoints_) {
    rearmDataBreakpoints_ = false;
    dataBreakpoints_.ReArm();
  }
  TakeContext();
  // Dr6 bits 0 to 3 report a data breakpoint hit.
  if (context_.Dr6 & 0xF) {
    if (!stepping_ && !stepInstruction_) {
      auto report = dataBreakpoints_.Fired(context_);
      // The breakpoint lifted for the last instruction goes back before the stop.
      if (pendingBreakpoint_ && breakpoints_.Contains(pendingBreakpoint_))
        breakpoints_.Reinsert(*pendingBreakpoint_);
      pendingBreakpoint_ = nullptr;
      TakeContext();
      if (report && !report->empty()) Report(*report, false);
      LocateAndShow();
      if (position_.file.empty() && noDebugInfo_) Notify(kCommandShowInstructions);
      return Decision::Stop;
    }
    CONTEXT c = context_;
    // During a step a hit is ignored and its Dr6 bits are cleared, so a later single step does not
    // report it again.
    c.Dr6 &= ~0xFu;
    debuggee_.SetContext(c, CONTEXT_DEBUG_REGISTERS);
  }
  if (pendingBreakpoint_) {
    // The record may have been deleted while the instruction ran, so it is checked before
    // reinsertion.
    if (breakpoints_.Contains(pendingBreakpoint_)) breakpoints_.Reinsert(*pendingBreakpoint_);
    pendingBreakpoint_ = nullptr;
  }
  // Stepping into a call without debug information: the call has just run. A jmp through memory at
  // the callee (FF 25) is followed to its target, then the image's code is protected so the return
  // raises an access violation that OnException handles.
  if (callWithoutDebugInfo_) {
    callWithoutDebugInfo_ = false;
    stepping_ = false;
    uint8_t jump[2] = {};
    uint32_t slot = 0, target = 0;
    if (debuggee_.Read(context_.Eip, jump, 2) && jump[0] == 0xFF && jump[1] == 0x25 &&
        debuggee_.Read(context_.Eip + 2, &slot, 4) && debuggee_.Read(slot, &target, 4))
      debuggee_.SetInstructionPointer(target);
    ActivateCodeProtection();
    debuggee_.SetTrapFlag(false);
    return Decision::Continue;
  }
  if (stepInstruction_) {
    StopHere();
    return Decision::Stop;
  }
  // The single step only served to put a breakpoint back, so the debuggee runs freely.
  if (!stepping_) {
    debuggee_.SetTrapFlag(false);
    return Decision::Continue;
  }
  return SteppedTo(context_.Eip);
}

DebugEngine::Decision DebugEngine::SteppedTo(uint32_t eip) {
  // Inside the current function a step ends at a line start; otherwise StepDecision picks how to
  // pass the next instruction.
  if (currentFunction_ && eip >= currentFunction_->start && eip < currentFunction_->end) {
    if (AtLineEntry(eip)) {
      StopHere();
      return Decision::Stop;
    }
    switch (StepDecision(eip)) {
      case kStepError:
        StopHere();
        return Decision::Stop;
      case kStepSingle:
        debuggee_.SetTrapFlag(true);
        return Decision::Continue;
      default:
        return Decision::Continue;
    }
  }
  // Reaching another function with debug information ends the step.
  if (symbols_.FunctionAt(eip)) {
    StopHere();
    return Decision::Stop;
  }
  // Code without debug information runs freely until it touches the protected image.
  ActivateCodeProtection();
  debuggee_.SetTrapFlag(false);
  stepping_ = false;
  return Decision::Continue;
}

bool DebugEngine::AtLineEntry(uint32_t eip) const {
  // Only an exact match with a line's start address counts.
  return currentFunction_ &&
         std::any_of(currentFunction_->lines.begin(), currentFunction_->lines.end(),
                     [&](const LineEntry& l) { return l.address == eip; });
}

int DebugEngine::StepDecision(uint32_t eip) {
  uint8_t code[16] = {};
  // Fewer bytes are tried until a read succeeds, so an instruction near the end of readable memory
  // is still read; unread bytes stay zero.
  for (size_t n = 16; n > 0; --n)
    if (debuggee_.Read(eip, code, n)) break;
  auto read32 = [this](uint32_t address) -> std::optional<uint32_t> {
    uint32_t v = 0;
    if (!debuggee_.Read(address, &v, 4)) return std::nullopt;
    return v;
  };
  InstructionClass c = ClassifyInstruction(code, context_, read32);
  // An instruction the classifier cannot size is stepped singly.
  if (c.length < 1) return kStepSingle;
  // A temporary return breakpoint, tagged with the current position, on the address right after
  // the instruction.
  auto placeReturn = [&](uint32_t at) {
    BreakpointRecord record;
    record.address = at;
    record.flags = kBreakTemporary | kBreakReturn;
    record.line = position_.line;
    record.file = position_.file;
    record.module = position_.module;
    return breakpoints_.Set(record) != nullptr;
  };
  // A rep movs of at most 3 bytes runs to its end in one go instead of trapping once per
  // repetition.
  if (c.repeatPrefix && (c.opcode == 0xA4 || c.opcode == 0xA5) && c.length <= 3) {
    if (!placeReturn(eip + static_cast<uint32_t>(c.length))) return kStepError;
    return kStepRunOn;
  }
  std::optional<uint32_t> target;
  uint8_t opcode = c.opcode;
  int length = c.length;
  // An indirect call's target is used only when stepping into.
  if (opcode == 0xFF && c.callTarget && stepInto_) {
    target = c.callTarget;
  } else if (code[0] == 0xCC && length == 1) {
    BreakpointRecord* record = breakpoints_.AtAddress(eip);
    if (!record) {
      Report("Unknown breakpoint reached", false);
      return kStepSingle;
    }
    breakpoints_.Lift(*record);
    pendingBreakpoint_ = record;
    if (!(stepOver_ && record->original == 0xE8)) return kStepSingle;
    code[0] = 0xE8;
    opcode = 0xE8;
    length = 5;
  }
  if (opcode == 0xE8) {
    int32_t displacement;
    std::memcpy(&displacement, code + length - 4, 4);
    // The target is the next instruction plus the rel32: Eip 0x401000, length 5 and displacement
    // 0x20 give 0x401025.
    target = eip + static_cast<uint32_t>(length) + static_cast<uint32_t>(displacement);
  }
  if (stepInto_ && target) {
    auto function = symbols_.FunctionAt(*target);
    // A call to an import stub is followed to the function the stub jumps to.
    if (!function)
      if (auto stub = symbols_.ImportStubTarget(*target)) function = symbols_.FunctionAt(*stub);
    if (!function) {
      // The call is stepped singly, and OnSingleStep deals with the callee that has no lines.
      callWithoutDebugInfo_ = true;
      return kStepSingle;
    }
    BreakpointRecord record;
    // The callee's first line, or its first byte, gets a temporary breakpoint, and the debuggee
    // runs to it without trapping.
    record.address = function->lines.empty() ? function->start : function->lines.front().address;
    record.line = function->lines.empty() ? 0 : function->lines.front().line;
    record.file = function->file;
    record.module = function->module;
    record.flags = kBreakTemporary;
    if (!breakpoints_.Set(record)) return kStepError;
    debuggee_.SetTrapFlag(false);
    stepping_ = true;
    return kStepRunOn;
  }
  // Every other instruction runs to the address right after it through a return breakpoint.
  if (!placeReturn(eip + static_cast<uint32_t>(length))) return kStepError;
  debuggee_.SetTrapFlag(false);
  stepping_ = true;
  return kStepRunOn;
}

// ---------------------------------------------------------------- where the debuggee is

void DebugEngine::TakeContext() {
  CONTEXT c{};
  // On failure context_ keeps its last value.
  if (!debuggee_.GetContext(c, CONTEXT_ALL)) return;
  std::lock_guard lock(mutex_);
  context_ = c;
}

void DebugEngine::LocateAndShow() {
  SourcePosition position;
  position.address = context_.Eip;
  if (auto line = symbols_.LineContaining(context_.Eip)) position = *line;
  position.address = context_.Eip;
  // currentFunction_ is refreshed here; the stepping code decides from it.
  currentFunction_ = symbols_.FunctionAt(context_.Eip);
  if (currentFunction_ && position.function.empty()) position.function = currentFunction_->name;
  {
    std::lock_guard lock(mutex_);
    position_ = position;
  }
  if (hooks_.showPosition) hooks_.showPosition(position);
}

void DebugEngine::ActivateCodeProtection() {
  if (codeProtection_) return;
  if (!codeProtectionSaved_) {
    MEMORY_BASIC_INFORMATION info;
    // The protected region is the one that holds the program's start address, found once and
    // reused.
    if (!target_.VirtualQueryEx(startAddress_, info)) return;
    codeRegion_ = info.BaseAddress;
    codeRegionSize_ = info.RegionSize;
  }
  uint32_t old = 0;
  // PAGE_NOACCESS makes any execution in the region raise an access violation.
  if (!target_.VirtualProtectEx(codeRegion_, codeRegionSize_, PAGE_NOACCESS, &old)) return;
  if (!codeProtectionSaved_) {
    // Only the first change saves the old protection, since later calls would read back
    // PAGE_NOACCESS.
    codeProtectionOld_ = old;
    codeProtectionSaved_ = true;
  }
  codeProtection_ = true;
}

void DebugEngine::RestoreCodeProtection() {
  if (!codeProtection_) return;
  uint32_t old = 0;
  target_.VirtualProtectEx(codeRegion_, codeRegionSize_, codeProtectionOld_, &old);
  codeProtection_ = false;
}

// ---------------------------------------------------------------- run commands

void DebugEngine::Go() {
  if (RefuseWhenRunning()) return;
  {
    std::lock_guard work(work_);
    stepping_ = stepInto_ = stepOver_ = stepInstruction_ = false;
    // Records with no flags are dropped unless this resumes after a Break.
    if (!suspendedByBreak_) breakpoints_.DropNonPersistent();
  }
  SignalResume();
}

void DebugEngine::StepInstruction() {
  if (RefuseWhenRunning()) return;
  {
    std::lock_guard work(work_);
    stepInstruction_ = true;
    stepping_ = false;
    // OnSingleStep stops after exactly one instruction because stepInstruction_ is set.
    debuggee_.SetTrapFlag(true);
  }
  SignalResume();
}

void DebugEngine::StepInto() {
  if (RefuseWhenRunning()) return;
  std::unique_lock work(work_);
  // Without a known function there are no lines to step by, so the step is by instruction.
  if (!currentFunction_) {
    work.unlock();
    StepInstruction();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    returnValues_.clear();
  }
  stepping_ = true;
  stepInto_ = true;
  stepOver_ = false;
  // When StepDecision has not set a breakpoint to run to, the step goes by trap flag.
  if (StepDecision(context_.Eip) != kStepRunOn) debuggee_.SetTrapFlag(true);
  work.unlock();
  SignalResume();
}

void DebugEngine::StepOver() {
  if (RefuseWhenRunning()) return;
  std::unique_lock work(work_);
  {
    std::lock_guard lock(mutex_);
    returnValues_.clear();
  }
  bool byInstruction = !currentFunction_;
  stepping_ = true;
  stepInto_ = false;
  stepOver_ = true;
  int decision = StepDecision(context_.Eip);
  if (byInstruction) {
    // Without lines, a step ends at the next instruction (a call's return address included).
    stepping_ = false;
    // A single-stepped instruction then stops at once through stepInstruction_.
    if (decision != kStepRunOn) stepInstruction_ = true;
  }
  if (decision != kStepRunOn) debuggee_.SetTrapFlag(true);
  work.unlock();
  SignalResume();
}

void DebugEngine::StepOut() {
  if (RefuseWhenRunning()) return;
  {
    std::lock_guard work(work_);
    if (!currentFunction_ || currentFunction_->lines.empty()) {
      StepOver();
      return;
    }
    // The step runs to the function's last line entry and goes on stepping from there.
    uint32_t last = currentFunction_->lines.back().address;
    if (BreakpointRecord* existing = breakpoints_.AtAddress(last)) {
      // A breakpoint already at that address gains the flag instead of getting a duplicate.
      existing->flags |= kBreakContinueStepping;
    } else {
      BreakpointRecord record;
      record.address = last;
      record.flags = kBreakTemporary | kBreakContinueStepping;
      if (!breakpoints_.Set(record)) return;
    }
    stepping_ = stepInto_ = stepOver_ = stepInstruction_ = false;
  }
  SignalResume();
}

bool DebugEngine::RunToCursor(const std::string& file, int line) {
  if (RefuseWhenRunning()) return false;
  {
    std::lock_guard work(work_);
    auto position = symbols_.AddressOfLine(file, line);
    if (!position) {
      Report(FormatText(4531), true);
      return false;
    }
    // Already at the line: nothing to run.
    if (position->address == context_.Eip) return true;
    BreakpointRecord record = {};
    record.address = position->address;
    record.line = position->line;
    record.file = position->file;
    record.flags = kBreakTemporary;
    if (!breakpoints_.Set(record)) {
      Report(FormatText(4531), true);
      return false;
    }
    stepping_ = stepInto_ = stepOver_ = stepInstruction_ = false;
    debuggee_.SetTrapFlag(false);
  }
  SignalResume();
  return true;
}

bool DebugEngine::SetNextStatement(int line) {
  if (RefuseWhenRunning()) return false;
  std::lock_guard work(work_);
  if (!currentFunction_ || currentFunction_->lines.empty()) return false;
  std::vector<LineEntry> byLine = currentFunction_->lines;
  int first = byLine.front().line, last = byLine.back().line;
  if (line < first || line >= last) {
    Report("Impossible to jump outside the current function", true);
    return false;
  }
  const LineEntry* chosen = nullptr;
  // The first entry at or after the line is chosen: asking for 11 among 10, 12 and 15 gives 12.
  for (const LineEntry& l : byLine)
    if (l.line >= line) {
      chosen = &l;
      break;
    }
  if (!chosen) return false;
  CONTEXT c = context_;
  c.Eip = chosen->address;
  if (!debuggee_.SetContext(c, CONTEXT_CONTROL)) {
    // A failed change puts the saved context back.
    debuggee_.SetContext(context_, CONTEXT_CONTROL);
    Report("Impossible to establish breakpoint", true);
    return false;
  }
  TakeContext();
  LocateAndShow();
  return true;
}

void DebugEngine::Break() {
  if (!Active() || Stopped()) return;
  std::lock_guard work(work_);
  {
    // A command that let it go on has not reached the debugger thread yet: it never went.
    std::lock_guard lock(mutex_);
    if (resume_) {
      resume_ = false;
      stopped_ = true;
    }
  }
  if (Stopped()) {
    changed_.notify_all();
    return;
  }
  // SuspendThread returns 0xFFFFFFFF on failure; on success Resume must undo it, hence
  // suspendedByBreak_.
  if (target_.SuspendThread(mainThread_) == 0xFFFFFFFF) {
    Report(Format("Unable to stop debuggee: error code %d\n",
                  static_cast<int>(target_.GetLastError())),
           true);
    return;
  }
  suspendedByBreak_ = true;
  TakeContext();
  LocateAndShow();
  EnterStopped();
}

std::optional<uint32_t> DebugEngine::ExitFunction() {
  // Lookups go from the import tables to the symbol names, then to the C runtime's exit.
  if (auto a = symbols_.ImportAddress("kernel32.dll", "ExitProcess")) return a;
  if (auto a = ImportTarget(target_, imageBase_, "kernel32.dll", "ExitProcess")) return a;
  for (const char* name : kExitFunctions)
    if (auto a = symbols_.SymbolAddress(name)) return a;
  // Programs of the C runtime end through its exit, imported like any other function.
  for (const char* name : {"exit", "_exit"})
    if (auto a = ImportTarget(target_, imageBase_, "msvcrt.dll", name)) return a;
  return std::nullopt;
}

void DebugEngine::Kill() {
  if (!Active()) return;
  std::unique_lock work(work_);
  auto exit = ExitFunction();
  if (!exit) {
    // With no exit function the process is simply terminated.
    target_.TerminateProcess(0);
    return;
  }
  RestoreCodeProtection();
  CONTEXT c = context_;
  if (!debuggee_.GetContext(c, CONTEXT_CONTROL)) return;
  // Eip goes to the exit function with the trap flag cleared, so no pending step interrupts the
  // exit path.
  c.EFlags &= ~kTrapFlag;
  c.Eip = *exit;
  debuggee_.SetContext(c, CONTEXT_CONTROL);
  stepping_ = stepInto_ = stepOver_ = stepInstruction_ = false;
  pendingStatus_ = DBG_CONTINUE;  // whatever stopped it, it goes on to its exit
  if (!Stopped()) target_.ResumeThread(mainThread_);
  work.unlock();
  SignalResume();
}

void DebugEngine::StopDebugging() {
  if (!thread_.joinable()) return;
  if (Active()) {
    // The debuggee is stopped and sent to its exit, then the loop is told to drain; the wait is
    // bounded by twice the stop time.
    if (!Stopped()) Break();
    Kill();
    Signal(kill_);
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kStopWait * 2, [&] { return threadDone_; });
  } else {
    Signal(kill_);
  }
  thread_.join();
  // Symbols are dropped only after the thread is gone.
  symbols_.Clear();
}

// ---------------------------------------------------------------- breakpoint commands

BreakpointRecord* DebugEngine::SetBreakpointAt(uint32_t address, uint32_t flags) {
  std::lock_guard work(work_);
  BreakpointRecord record;
  record.address = address;
  record.flags = flags;
  // File and line are filled in when the address falls on a known line.
  if (auto line = symbols_.LineContaining(address)) {
    record.line = line->line;
    record.file = line->file;
    record.module = line->module;
  }
  return breakpoints_.Set(record);
}

bool DebugEngine::SetPassCount(BreakpointRecord* record, int count) {
  std::lock_guard work(work_);
  // The pointer is checked against the list, so a stale record is refused.
  if (!breakpoints_.Contains(record) || count < 0) return false;
  record->passCount = count;
  // A count of 0 clears the flag, so every hit stops.
  if (count >= 1) record->flags |= kBreakPassCount;
  else record->flags &= ~kBreakPassCount;
  return true;
}

bool DebugEngine::SetDataBreakpoint(int slot, uint32_t address, int type, int length,
                                    const std::string& expression) {
  if (RefuseWhenRunning()) return false;
  std::lock_guard work(work_);
  if (address) {
    // A test read of the watched bytes (at least 1) checks the address; on failure the slot is
    // freed.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(length, 1)));
    if (!debuggee_.Read(address, bytes.data(), bytes.size())) {
      Report(Format("Incorrect address 0x%x", address), true);
      dataBreakpoints_.Set(slot, 0, 0, 0);
      return false;
    }
  }
  return dataBreakpoints_.Set(slot, address, type, length, expression);
}

std::optional<int> DebugEngine::ToggleAt(const SourcePosition& position) {
  std::vector<BreakpointRecord*> existing = breakpoints_.AtLine(position.file, position.line);
  // A breakpoint at the address counts too, even when it is recorded under another line.
  if (BreakpointRecord* r = breakpoints_.AtAddress(position.address))
    if (std::find(existing.begin(), existing.end(), r) == existing.end()) existing.push_back(r);
  // Temporary breakpoints of steps and run to cursor are never toggled off.
  existing.erase(std::remove_if(existing.begin(), existing.end(),
                                [](BreakpointRecord* r) { return r->flags & kBreakTemporary; }),
                 existing.end());
  if (!existing.empty()) {
    for (BreakpointRecord* r : existing) {
      if (hooks_.breakpointMark && !(r->flags & kBreakHidden))
        hooks_.breakpointMark(r->file, r->line, false);
      if (r == pendingBreakpoint_) pendingBreakpoint_ = nullptr;
      breakpoints_.Delete(r);
    }
    // 0 means the breakpoints were removed, which callers take as no mark to show.
    return 0;
  }
  BreakpointRecord record;
  record.address = position.address;
  record.line = position.line;
  record.file = position.file;
  record.module = position.module;
  record.flags = kBreakUser;
  if (!breakpoints_.Set(record)) return std::nullopt;
  return position.line;
}

std::optional<int> DebugEngine::ToggleBreakpoint(const std::string& file, int line) {
  // A running debuggee is stopped for the change and let go again afterwards.
  bool wasRunning = Active() && !Stopped();
  if (wasRunning) Break();
  std::optional<int> result;
  {
    std::lock_guard work(work_);
    auto position = symbols_.AddressOfLine(file, line);
    if (!position) {
      // A name that resolves to no line is tried as a function name.
      auto function = symbols_.FunctionNamed(file);
      if (function) {
        BreakpointRecord record;
        record.address = function->lines.empty() ? function->start : function->lines.front().address;
        record.line = function->lines.empty() ? 0 : function->lines.front().line;
        record.file = function->file;
        record.function = function->name;
        record.flags = kBreakUser;
        if (breakpoints_.Set(record)) result = record.line;
        else Report(FormatText(4531), true);
      } else {
        Report(FormatText(4537, file.c_str()), true);
      }
    } else {
      result = ToggleAt(*position);
      if (!result) Report(FormatText(4531), true);
      else if (*result > 0 && hooks_.breakpointMark)
        hooks_.breakpointMark(position->file, *result, true);
    }
  }
  if (wasRunning) Go();
  return result;
}

}  // namespace mirel
