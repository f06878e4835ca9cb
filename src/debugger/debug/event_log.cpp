/*
 * Keeps the event lines the debugger window lists and turns each DEBUG_EVENT into the text it is
 * logged with. Append, Lines, Version and Clear each take mutex_, so the engine's thread can
 * append while a viewer reads. A viewer compares Version with the value it last saw and only then
 * fetches Lines again. EventText only formats: the engine reads names and strings from the
 * debuggee into EventDetails first, and ExceptionName supplies the words for exception codes.
 */
#include "debugger/debug/event_log.h"

#include "shell/catalogue.h"

namespace mirel {

void EventLog::Append(const std::string& text) {
  std::lock_guard lock(mutex_);
  size_t start = 0;
  // Each pass takes the text up to the next newline, so "a\nb" gives the lines "a" and "b", and a
  // trailing newline adds a last empty line.
  for (;;) {
    size_t end = text.find('\n', start);
    lines_.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    // version_ counts every line ever added, so it keeps rising even when the vector shrinks
    // below.
    ++version_;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The trim runs once per call, after all new lines are in: at 301 lines the oldest 100 go,
  // leaving 201.
  if (lines_.size() > kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kDroppedLines);
}

std::vector<std::string> EventLog::Lines() const {
  std::lock_guard lock(mutex_);
  // A copy is returned, so the caller reads it after the lock is released.
  return lines_;
}

uint64_t EventLog::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

void EventLog::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
  // Bumped so that a viewer also notices the log going empty.
  ++version_;
}

std::string ExceptionName(uint32_t code) {
  static const struct {
    uint32_t code;
    const char* name;
  } kNames[] = {
      {0xC0000005, "Access Violation"},    {0x80000002, "Datatype Misalignment"},
      {0xC000008C, "Array Bound Exceeded"}, {0xC000008D, "FP Denormal Operand"},
      {0xC000008E, "FP Divide By Zero"},   {0xC000008F, "FP Inexact result"},
      {0xC0000090, "FP Invalid operation"}, {0xC0000091, "FP Overflow"},
      {0xC0000092, "FP Stack Check"},      {0xC0000093, "FP Underflow"},
      {0xC0000094, "Divide By Zero"},      {0xC0000095, "Integer Overflow"},
      {0xC0000096, "Privileged Instruction"}, {0xC0000006, "In Page Error"},
      {0xC00000FD, "Stack overflow"},      {0x40010003, "Terminate Thread"},
      {0x40010004, "Terminate Process"},   {0x40010005, "Control+C"},
      {0x40010008, "Control+Break"},       {0x000006B5, "RPC:Unknown Interface"},
      {0x000006BA, "RPC:Server Unavailable"}, {0xC000001D, "Illegal instruction"},
  };
  // Linear search of the table; the first entry with the code wins.
  for (const auto& n : kNames)
    if (n.code == code) return n.name;
  // The code is cast to int, so a code with the high bit set prints as a negative number.
  return Format("Unknown (code %d)", static_cast<int>(code));
}

std::string EventText(const DEBUG_EVENT& e, const EventDetails& details) {
  switch (e.dwDebugEventCode) {
    case EXCEPTION_DEBUG_EVENT: {
      const EXCEPTION_RECORD& r = e.Exception.ExceptionRecord;
      // Breakpoints and single steps are the debugger's own stepping; they give "" and are not
      // logged.
      if (r.ExceptionCode == EXCEPTION_BREAKPOINT || r.ExceptionCode == EXCEPTION_SINGLE_STEP)
        return "";
      return Format("Exception: %s at address 0x%x", ExceptionName(r.ExceptionCode).c_str(),
                    r.ExceptionAddress) +
             (e.Exception.dwFirstChance ? " - First Chance" : " - Second Chance");
    }
    case CREATE_THREAD_DEBUG_EVENT:
      return Format("Creating thread: hThread: 0x%X,\tLocal base: 0x%X, start at 0x%X",
                    e.CreateThread.hThread, e.CreateThread.lpThreadLocalBase,
                    e.CreateThread.lpStartAddress);
    case CREATE_PROCESS_DEBUG_EVENT: {
      const CREATE_PROCESS_DEBUG_INFO& p = e.CreateProcessInfo;
      // Every process creation after the first gets only the short form.
      if (details.laterProcess) return Format("Create Process. hProcess 0x%X", p.hProcess);
      return Format(
          "CreateProcess:\thProcess: 0x%X\thThread: 0x%X\n + %s%X\t%s%d\n + %s%d\t%s%X\n + "
          "%s%X\t%s%X\t%s%d",
          p.hProcess, p.hThread, "Base of image:0x", p.lpBaseOfImage, "Debug info file offset: ",
          static_cast<int>(p.dwDebugInfoFileOffset), "Debug info size: ",
          static_cast<int>(p.nDebugInfoSize), "Thread local base:0x", p.lpThreadLocalBase,
          "Start Address:0x", p.lpStartAddress, "Image name:0x", p.lpImageName, "fUnicode: ",
          static_cast<int>(p.fUnicode));
    }
    case EXIT_THREAD_DEBUG_EVENT:
      return Format("Thread 0x%x finished with code %d", e.dwThreadId,
                    static_cast<int>(e.ExitThread.dwExitCode));
    case EXIT_PROCESS_DEBUG_EVENT:
      return Format("Exit Process: Exit code: %d", static_cast<int>(e.ExitProcess.dwExitCode));
    case LOAD_DLL_DEBUG_EVENT: {
      std::string text =
          "Load DLL: " + details.dllName + Format(" Base 0x%x", e.LoadDll.lpBaseOfDll);
      // Only a DLL whose debug information gave modules gets the second line.
      if (details.dllModules > 0)
        text += Format("\n + Loaded symbols for dll: %d modules", details.dllModules);
      return text;
    }
    case UNLOAD_DLL_DEBUG_EVENT:
      return Format("Unload DLL: base 0x%x", e.UnloadDll.lpBaseOfDll);
    case OUTPUT_DEBUG_STRING_EVENT:
      return "Output Debug String: " + Format("\n + \"%s\"", details.debugString.c_str());
    case RIP_EVENT:
      return "RIP" + Format("\n + %s%d\n + %s%d", "dwError: ", static_cast<int>(e.RipInfo.dwError),
                            "dwType: ", static_cast<int>(e.RipInfo.dwType));
    default:
      return Format("Debug Event:Unknown [0x%x]", e.dwDebugEventCode);
  }
}

}  // namespace mirel
