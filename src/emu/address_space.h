#pragma once
// The guest's 4 GB address space: allocations with a protection per page, mirrored into the
// processor so that the processor itself faults on pages it may not touch.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/debug_target.h"

namespace mirel::emu {

class Processor;

constexpr uint32_t kPageSize = 0x1000;
constexpr uint32_t kAllocationGranularity = 0x10000;

// What a page's protection (PAGE_*) lets the program's instructions do. The processor never
// refuses an instruction fetch from a readable page (no DEP): every readable page executes.
bool PageReadable(uint32_t protect);
bool PageWritable(uint32_t protect);

class AddressSpace {
 public:
  explicit AddressSpace(Processor& cpu) : cpu_(cpu) {}

  // Commits size bytes at base with protect (PAGE_*); base 0 finds free room at or above
  // searchFrom. type is MEM_IMAGE or MEM_PRIVATE. Returns the base.
  std::optional<uint32_t> Allocate(uint32_t base, uint32_t size, uint32_t protect, uint32_t type,
                                   uint32_t searchFrom = kAllocationGranularity);
  bool Free(uint32_t base);
  bool Protect(uint32_t address, uint32_t size, uint32_t protect, uint32_t* oldProtect);
  bool Query(uint32_t address, MEMORY_BASIC_INFORMATION& info) const;
  // PAGE_* of the page holding address; 0 when nothing is there.
  uint32_t ProtectionAt(uint32_t address) const;
  // Whether every byte may be read (or written) by the guest's own instructions.
  bool Accessible(uint32_t address, uint32_t size, bool write) const;
  bool IsFree(uint32_t base, uint32_t size) const;

 private:
  struct Allocation {
    uint32_t size;
    uint32_t allocationProtect;
    uint32_t type;
    std::vector<uint32_t> pages;  // PAGE_* per page
  };
  const std::pair<const uint32_t, Allocation>* Find(uint32_t address) const;
  void Mirror(uint32_t address, uint32_t size, uint32_t protect);

  Processor& cpu_;
  std::map<uint32_t, Allocation> allocations_;
};

}  // namespace mirel::emu
