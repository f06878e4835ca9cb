#pragma once
// Code breakpoints (an int3 in place of an instruction's first byte) and the four data
// breakpoints of the debug registers.
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "debugger/debug/debuggee.h"

namespace mirel {

enum BreakpointFlags : uint32_t {
  kBreakTemporary = 0x0001,
  kBreakUser = 0x0002,
  kBreakInternal = 0x0008,
  kBreakReturn = 0x0010,
  kBreakJumpThrough = 0x0020,
  kBreakContinueStepping = 0x0040,
  kBreakEiffel = 0x0080,
  kBreakFunction = 0x2000,
  kBreakPassCount = 0x4000,
};

// Breakpoints the editor does not mark.
constexpr uint32_t kBreakHidden = kBreakInternal | kBreakContinueStepping | kBreakEiffel;

struct BreakpointRecord {
  int line = 0;
  uint32_t address = 0;
  uint8_t original = 0;  // the byte the int3 replaced
  int module = 0;
  std::string file;      // source file of the line, as the debug information names it
  std::string function;  // for breakpoints set on a function
  int passCount = 0;     // hits still to be let through
  uint32_t flags = 0;
};

class BreakpointList {
 public:
  explicit BreakpointList(Debuggee& debuggee) : debuggee_(debuggee) {}

  // Creates a record (newest first) and inserts its int3; nullptr when the byte cannot be
  // read or written.
  BreakpointRecord* Set(const BreakpointRecord& record);
  // Writes the saved byte back unless another breakpoint at that address remains.
  bool Remove(BreakpointRecord& record);
  // The original byte goes back for the instruction to run, whatever else is set there.
  bool Lift(BreakpointRecord& record);
  bool Reinsert(BreakpointRecord& record);
  BreakpointRecord* AtAddress(uint32_t address);
  std::vector<BreakpointRecord*> AtLine(const std::string& file, int line);
  // Removed from the debuggee and freed.
  void Delete(BreakpointRecord* record);
  // Every record whose flags are all clear.
  void DropNonPersistent();
  // Forgets all records without touching the debuggee (it is gone).
  void Clear() { records_.clear(); }
  const std::list<BreakpointRecord>& All() const { return records_; }
  std::list<BreakpointRecord>& All() { return records_; }
  bool Contains(const BreakpointRecord* record) const;

 private:
  bool Insert(BreakpointRecord& record);

  Debuggee& debuggee_;
  std::list<BreakpointRecord> records_;
};

struct DataBreakpointSlot {
  uint32_t address = 0;  // 0: free
  int length = 0;        // 1, 2 or 4
  int type = 0;          // 1: write, 3: read or write
  bool active = false;
  std::string expression;
  uint32_t oldValue = 0;
};

class DataBreakpoints {
 public:
  static constexpr int kSlots = 4;
  explicit DataBreakpoints(Debuggee& debuggee) : debuggee_(debuggee) {}

  // Arms (address != 0) or frees a slot in the debug registers of the debuggee's thread.
  bool Set(int slot, uint32_t address, int type, int length, const std::string& expression = {});
  void ReArm();
  bool AnyActive() const;
  // The slot a single step with Dr6 bits 0 to 3 reports, and its report text; the slot is
  // disarmed.
  std::optional<std::string> Fired(const CONTEXT& context);
  const DataBreakpointSlot& Slot(int i) const { return slots_[i]; }
  void Clear();

 private:
  uint32_t ValueAt(uint32_t address, int length);

  Debuggee& debuggee_;
  DataBreakpointSlot slots_[kSlots];
};

}  // namespace mirel
