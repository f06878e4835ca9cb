/*
 * Keeps the emulated process's user memory as a map from base address to allocation. Each
 * allocation has its size, type, protection at allocation and one protection value per page, and
 * every map or protection change is passed on to the processor through cpu_. Allocate finds or
 * checks a free range before mapping it, and Free drops one whole allocation. Protect rewrites
 * page entries within one allocation. Query, ProtectionAt and Accessible answer from the per-page
 * table with the Windows protection constants and MEMORY_BASIC_INFORMATION.
 */
#include "emu/address_space.h"

#include "emu/processor.h"

namespace mirel::emu {
namespace {

constexpr uint64_t kTop = 0x80000000ull;  // user space ends at 2 GB

// Example: RoundUp(5000, 4096) is 8192.
uint32_t RoundUp(uint64_t v, uint32_t to) { return static_cast<uint32_t>((v + to - 1) / to * to); }

// The guard bit may join exactly one base protection; any other combination of bits is rejected.
bool ValidProtection(uint32_t protect) {
  switch (protect & ~PAGE_GUARD) {
    case PAGE_NOACCESS: case PAGE_READONLY: case PAGE_READWRITE: case PAGE_WRITECOPY:
    case PAGE_EXECUTE: case PAGE_EXECUTE_READ: case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Guard pages, PAGE_NOACCESS and 0 count as unreadable. Only the low byte is compared, so other
// modifier bits are ignored. Execute-only pages count as readable.
bool PageReadable(uint32_t protect) {
  if (protect & PAGE_GUARD) return false;
  switch (protect & 0xFF) {
    case PAGE_READONLY: case PAGE_EXECUTE: case PAGE_EXECUTE_READ: case PAGE_READWRITE:
    case PAGE_WRITECOPY: case PAGE_EXECUTE_READWRITE: case PAGE_EXECUTE_WRITECOPY:
      return true;
    default:
      return false;
  }
}

bool PageWritable(uint32_t protect) {
  if (protect & PAGE_GUARD) return false;
  switch (protect & 0xFF) {
    case PAGE_READWRITE: case PAGE_WRITECOPY: case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY:
      return true;
    default:
      return false;
  }
}

// The lowest allocation unit and anything past 2 GB are refused. Then the next allocation must
// start at or after the range's end, and the previous one must end at or before its base. Sums are
// taken in 64 bits.
bool AddressSpace::IsFree(uint32_t base, uint32_t size) const {
  if (base < kAllocationGranularity || uint64_t(base) + size > kTop) return false;
  auto next = allocations_.lower_bound(base);
  if (next != allocations_.end() && next->first < uint64_t(base) + size) return false;
  if (next != allocations_.begin()) {
    auto prev = std::prev(next);
    if (uint64_t(prev->first) + prev->second.size > base) return false;
  }
  return true;
}

// The size is rounded up to whole pages, so 5000 bytes take two pages. Base 0 searches from
// searchFrom, rounded up to the granularity, one granularity step at a time. An explicit base must
// be page-aligned and free. A failed processor map records nothing.
std::optional<uint32_t> AddressSpace::Allocate(uint32_t base, uint32_t size, uint32_t protect,
                                               uint32_t type, uint32_t searchFrom) {
  if (size == 0 || !ValidProtection(protect)) return std::nullopt;
  size = RoundUp(size, kPageSize);
  if (base == 0) {
    for (uint64_t at = RoundUp(searchFrom, kAllocationGranularity); at + size <= kTop;
         at += kAllocationGranularity) {
      if (IsFree(static_cast<uint32_t>(at), size)) {
        base = static_cast<uint32_t>(at);
        break;
      }
    }
    if (base == 0) return std::nullopt;
  } else if ((base & (kPageSize - 1)) != 0 || !IsFree(base, size)) {
    return std::nullopt;
  }
  if (!cpu_.Map(base, size, protect)) return std::nullopt;
  allocations_[base] = Allocation{size, protect, type,
                                  std::vector<uint32_t>(size / kPageSize, protect)};
  return base;
}

// Only an allocation's exact base frees it, and the whole allocation goes.
bool AddressSpace::Free(uint32_t base) {
  auto it = allocations_.find(base);
  if (it == allocations_.end()) return false;
  cpu_.Unmap(base, it->second.size);
  allocations_.erase(it);
  return true;
}

const std::pair<const uint32_t, AddressSpace::Allocation>* AddressSpace::Find(
    uint32_t address) const {
  // upper_bound then one step back gives the allocation with the greatest base at or below the
  // address. Null means no such allocation, or an address past its end.
  auto it = allocations_.upper_bound(address);
  if (it == allocations_.begin()) return nullptr;
  --it;
  if (uint64_t(it->first) + it->second.size <= address) return nullptr;
  return &*it;
}

void AddressSpace::Mirror(uint32_t address, uint32_t size, uint32_t protect) {
  cpu_.Protect(address, size, protect);
}

// The range widens to page bounds: address 0x10100 with size 0x100 becomes the page 0x10000 to
// 0x11000. It must lie inside one allocation. oldProtect gets only the first page's previous
// value.
bool AddressSpace::Protect(uint32_t address, uint32_t size, uint32_t protect,
                           uint32_t* oldProtect) {
  if (size == 0 || !ValidProtection(protect)) return false;
  uint32_t first = address & ~(kPageSize - 1);
  uint64_t last = RoundUp(uint64_t(address) + size, kPageSize);
  auto* found = Find(first);
  if (!found || last > uint64_t(found->first) + found->second.size) return false;
  auto& pages = allocations_[found->first].pages;
  uint32_t index = (first - found->first) / kPageSize;
  if (oldProtect) *oldProtect = pages[index];
  for (uint64_t p = first; p < last; p += kPageSize) pages[index++] = protect;
  Mirror(first, static_cast<uint32_t>(last - first), protect);
  return true;
}

bool AddressSpace::Query(uint32_t address, MEMORY_BASIC_INFORMATION& info) const {
  info = {};
  uint32_t page = address & ~(kPageSize - 1);
  info.BaseAddress = page;
  auto* found = Find(page);
  // An address at or above 2 GB reports free space to the end of the 32-bit range.
  if (!found) {
    // A free region runs to the next allocation.
    auto next = allocations_.upper_bound(page);
    uint64_t end = next == allocations_.end() ? kTop : next->first;
    if (page >= kTop) end = 0x100000000ull;
    info.RegionSize = static_cast<uint32_t>(end - page);
    info.State = MEM_FREE;
    info.Protect = PAGE_NOACCESS;
    return true;
  }
  const Allocation& a = found->second;
  uint32_t index = (page - found->first) / kPageSize;
  // The region is the run of pages, starting at the queried one, that share its protection, and it
  // is always reported as committed.
  uint32_t count = 1;
  while (index + count < a.pages.size() && a.pages[index + count] == a.pages[index]) ++count;
  info.AllocationBase = found->first;
  info.AllocationProtect = a.allocationProtect;
  info.RegionSize = count * kPageSize;
  info.State = MEM_COMMIT;
  info.Protect = a.pages[index];
  info.Type = a.type;
  return true;
}

uint32_t AddressSpace::ProtectionAt(uint32_t address) const {
  auto* found = Find(address);
  // 0 outside any allocation, which PageReadable treats as unreadable.
  if (!found) return 0;
  return found->second.pages[(address - found->first) / kPageSize];
}

bool AddressSpace::Accessible(uint32_t address, uint32_t size, bool write) const {
  uint64_t end = uint64_t(address) + size;
  // Every page the range touches must pass. Size 0 at a page-aligned address checks no page and
  // returns true.
  for (uint64_t p = address & ~uint64_t(kPageSize - 1); p < end; p += kPageSize) {
    uint32_t protect = ProtectionAt(static_cast<uint32_t>(p));
    if (!PageReadable(protect) || (write && !PageWritable(protect))) return false;
  }
  return true;
}

}  // namespace mirel::emu
