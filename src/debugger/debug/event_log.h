#pragma once
// The debugger's log of debug events: the lines the debugger window lists, and the text each
// event is logged with.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/debug_target.h"

namespace mirel {

class EventLog {
 public:
  static constexpr size_t kMaxLines = 300;
  static constexpr size_t kDroppedLines = 100;

  // Splits text at newlines; beyond kMaxLines the oldest kDroppedLines go. Safe from any thread.
  void Append(const std::string& text);
  std::vector<std::string> Lines() const;
  // Grows with every appended line, also past the drops: a viewer's cue to refresh.
  uint64_t Version() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  uint64_t version_ = 0;
};

// "Access Violation" and the like; "Unknown (code %d)" for a code the debugger does not name.
std::string ExceptionName(uint32_t code);

// What is known about an event beyond the DEBUG_EVENT, read from the debuggee by the engine.
struct EventDetails {
  bool laterProcess = false;   // a process creation after the first
  std::string dllName;         // LOAD_DLL: the name read (or " impossible to get dll name")
  int dllModules = 0;          // LOAD_DLL: modules of its debug information, 0 for none
  std::string debugString;     // OUTPUT_DEBUG_STRING: the text read
};

// The logged text of an event; "" for the events that are not logged (breakpoints, single steps).
std::string EventText(const DEBUG_EVENT& event, const EventDetails& details);

}  // namespace mirel
