/*
 * Manages software breakpoints by writing an int3 byte into the debuggee's code and restoring the
 * byte it replaced. Data breakpoints are handled through the four debug address registers and DR7.
 * Several records may share one address, and the int3 stays until the last of them is removed.
 * Lift and Reinsert restore and re-patch one address without changing the list.
 * DataBreakpoints::Set records the watched value so that Fired can report the old and new values.
 */
#include "debugger/debug/breakpoints.h"

#include <algorithm>

#include "shell/catalogue.h"

namespace mirel {

constexpr uint8_t kInt3 = 0xCC;

bool BreakpointList::Insert(BreakpointRecord& record) {
  uint8_t byte = 0;
  if (!debuggee_.ReadByte(record.address, byte)) return false;
  if (byte == kInt3) {
    // Already in place: the byte to restore is the one the first breakpoint there saved.
    for (const BreakpointRecord& other : records_)
      if (&other != &record && other.address == record.address) {
        record.original = other.original;
        return true;
      }
    // No other record is at this address, so the int3 belongs to the program itself and is what
    // gets restored.
    record.original = kInt3;
    return true;
  }
  record.original = byte;
  return debuggee_.WriteByte(record.address, kInt3);
}

BreakpointRecord* BreakpointList::Set(const BreakpointRecord& record) {
  // The record is added before Insert so that Insert works on the stored copy; a failed insert
  // removes it again.
  records_.push_front(record);
  if (!Insert(records_.front())) {
    records_.pop_front();
    return nullptr;
  }
  return &records_.front();
}

bool BreakpointList::Remove(BreakpointRecord& record) {
  // If another record shares the address, the int3 stays and only this record is removed.
  for (const BreakpointRecord& other : records_)
    if (&other != &record && other.address == record.address) return true;
  return debuggee_.WriteByte(record.address, record.original);
}

bool BreakpointList::Lift(BreakpointRecord& record) {
  return debuggee_.WriteByte(record.address, record.original);
}

bool BreakpointList::Reinsert(BreakpointRecord& record) {
  return debuggee_.WriteByte(record.address, kInt3);
}

BreakpointRecord* BreakpointList::AtAddress(uint32_t address) {
  for (BreakpointRecord& r : records_)
    if (r.address == address) return &r;
  return nullptr;
}

std::vector<BreakpointRecord*> BreakpointList::AtLine(const std::string& file, int line) {
  std::vector<BreakpointRecord*> found;
  for (BreakpointRecord& r : records_)
    if (r.line == line && r.file == file) found.push_back(&r);
  return found;
}

bool BreakpointList::Contains(const BreakpointRecord* record) const {
  return std::any_of(records_.begin(), records_.end(),
                     [&](const BreakpointRecord& r) { return &r == record; });
}

void BreakpointList::Delete(BreakpointRecord* record) {
  if (!record || !Contains(record)) return;
  // Remove runs before the erase, because erasing destroys the record whose original byte it
  // writes back.
  Remove(*record);
  records_.remove_if([&](const BreakpointRecord& r) { return &r == record; });
}

void BreakpointList::DropNonPersistent() {
  std::vector<BreakpointRecord*> dropped;
  for (BreakpointRecord& r : records_)
    if (r.flags == 0) dropped.push_back(&r);
  for (BreakpointRecord* r : dropped) Delete(r);
}

// ---------------------------------------------------------------- data breakpoints

uint32_t DataBreakpoints::ValueAt(uint32_t address, int length) {
  uint32_t value = 0;
  // value starts at 0, so a 1- or 2-byte read on little-endian x86 leaves the upper bytes zero.
  debuggee_.Read(address, &value, static_cast<size_t>(length));
  return value;
}

bool DataBreakpoints::Set(int slot, uint32_t address, int type, int length,
                          const std::string& expression) {
  // Lengths 1, 2 and 4 are accepted, with 0 meaning 1. Types follow the DR7 encoding: 0 for
  // execution, 1 for writes, 3 for reads or writes.
  if (slot < 0 || slot >= kSlots || (length != 0 && length != 1 && length != 2 && length != 4) ||
      (type != 0 && type != 1 && type != 3))
    return false;
  CONTEXT c{};
  if (!debuggee_.GetContext(c, CONTEXT_DEBUG_REGISTERS)) return false;
  uint32_t* dr[] = {&c.Dr0, &c.Dr1, &c.Dr2, &c.Dr3};
  *dr[slot] = address;
  // Each slot owns four DR7 bits at 16 + 4 × slot (two for the type, two for the length) plus its
  // local-enable bit at 2 × slot. Example: slot 2 with type write and length 4 puts 0xD into bits
  // 24–27 and sets bit 4.
  c.Dr7 &= ~(0xFu << (16 + 4 * slot));
  c.Dr7 &= ~(1u << (2 * slot));
  // An address of 0 leaves the slot cleared and disabled.
  if (address) {
    // DR7 length codes are 0 for one byte, 1 for two bytes and 3 for four bytes.
    uint32_t lengthCode = length == 2 ? 1 : length == 4 ? 3 : 0;
    c.Dr7 |= (static_cast<uint32_t>(type) | lengthCode << 2) << (16 + 4 * slot);
    c.Dr7 |= 1u << (2 * slot);
  }
  // DR6 is cleared so that old hit bits are not taken for a new hit.
  c.Dr6 = 0;
  if (!debuggee_.SetContext(c, CONTEXT_DEBUG_REGISTERS)) return false;
  DataBreakpointSlot& s = slots_[slot];
  s = {};
  if (address) {
    s.address = address;
    s.length = length ? length : 1;
    s.type = type;
    s.active = true;
    s.expression = expression;
    // The value at arming time is kept so that Fired can show old and new.
    s.oldValue = ValueAt(address, s.length);
  }
  return true;
}

void DataBreakpoints::ReArm() {
  for (int i = 0; i < kSlots; ++i) {
    // The slot is copied because Set resets slots_[i] before refilling it.
    DataBreakpointSlot s = slots_[i];
    if (s.active) Set(i, s.address, s.type, s.length, s.expression);
  }
}

bool DataBreakpoints::AnyActive() const {
  return std::any_of(std::begin(slots_), std::end(slots_),
                     [](const DataBreakpointSlot& s) { return s.active; });
}

std::optional<std::string> DataBreakpoints::Fired(const CONTEXT& context) {
  uint32_t hits = context.Dr6 & 0xF;
  if (!hits) return std::nullopt;
  // The lowest slot with its hit bit set is the one reported.
  int slot = __builtin_ctz(hits);
  DataBreakpointSlot& s = slots_[slot];
  std::string report;
  if (s.address) {
    report = Format("Data breakpoint %d (at address 0x%x)\nfired at program position 0x%x",
                    slot + 1, s.address, context.Eip);
    if (!s.expression.empty()) report += Format("\nExpression: \"%s\"", s.expression.c_str());
    uint32_t now = ValueAt(s.address, s.length);
    report += Format("\n\nOld value: %d (0x%x)\nNew value: %d (0x%x)", static_cast<int>(s.oldValue),
                     s.oldValue, static_cast<int>(now), now);
  }
  // After the report, the slot is disarmed: its address register is zeroed, its enable bit cleared
  // and DR6's hit bits cleared, so it fires only once.
  CONTEXT c = context;
  uint32_t* dr[] = {&c.Dr0, &c.Dr1, &c.Dr2, &c.Dr3};
  *dr[slot] = 0;
  c.Dr6 &= ~0xFu;
  c.Dr7 &= ~(1u << (2 * slot));
  debuggee_.SetContext(c, CONTEXT_DEBUG_REGISTERS);
  s.active = false;
  return report;
}

void DataBreakpoints::Clear() {
  // Only the bookkeeping is reset here; the debuggee's debug registers are not written.
  for (auto& s : slots_) s = {};
}

}  // namespace mirel
