/*
 * A first-fit allocator over guest memory whose book-keeping lives in two host maps. free_ holds
 * free ranges by address, and used_ holds live blocks with the size asked for. Sizes are rounded
 * up to 16 bytes. When no free range fits, Grow maps a new arena of at least 1 MiB and the search
 * runs once more. Release merges a freed block with the free ranges on either side.
 */
#include "emu/guest_heap.h"

#include <algorithm>

#include "emu/address_space.h"

namespace mirel::emu {
namespace {

constexpr uint32_t kAlign = 16;
constexpr uint32_t kArenaSize = 0x100000;
constexpr uint32_t kHeapSearchFrom = 0x01000000;

// A size of zero rounds as 1, so it still gets its own 16-byte block; 17 becomes 32.
uint32_t Rounded(uint32_t size) { return (std::max(size, 1u) + kAlign - 1) & ~(kAlign - 1); }

}  // namespace

bool GuestHeap::Grow(uint32_t atLeast) {
  // The arena is a multiple of 1 MiB and never smaller: a need of 0x180010 gives 0x200000.
  uint32_t size = std::max(kArenaSize, (atLeast + kArenaSize - 1) & ~(kArenaSize - 1));
  auto base = memory_.Allocate(0, size, PAGE_READWRITE, MEM_PRIVATE, kHeapSearchFrom);
  if (!base) return false;
  free_[*base] = size;
  return true;
}

std::optional<uint32_t> GuestHeap::Allocate(uint32_t size) {
  // The cap keeps the rounding here and in Grow within 32 bits.
  if (size > 0x7FFF0000u) return std::nullopt;
  uint32_t need = Rounded(size);
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (auto it = free_.begin(); it != free_.end(); ++it) {
      if (it->second < need) continue;
      uint32_t address = it->first, left = it->second - need;
      free_.erase(it);
      // The rest of the split range stays free just past the block: a free range of 0x100000 at A
      // serving 0x20 leaves 0xFFFE0 at A + 0x20.
      if (left) free_[address + need] = left;
      used_[address] = size;
      return address;
    }
    // The new arena is at least need bytes, so the second pass can take the block from it.
    if (!Grow(need)) return std::nullopt;
  }
  return std::nullopt;
}

bool GuestHeap::Release(uint32_t address) {
  auto it = used_.find(address);
  if (it == used_.end()) return false;
  // The block's span is rounded again from the size asked for, to recover what Allocate actually
  // took.
  uint32_t size = Rounded(it->second);
  used_.erase(it);
  auto next = free_.lower_bound(address);
  // A free range that starts exactly where the block ends is merged into it.
  if (next != free_.end() && next->first == address + size) {
    size += next->second;
    next = free_.erase(next);
  }
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    // If the preceding free range ends exactly at the block, it absorbs the block and any range
    // merged from behind.
    if (prev->first + prev->second == address) {
      prev->second += size;
      return true;
    }
  }
  free_[address] = size;
  return true;
}

std::optional<uint32_t> GuestHeap::SizeOf(uint32_t address) const {
  auto it = used_.find(address);
  if (it == used_.end()) return std::nullopt;
  return it->second;
}

}  // namespace mirel::emu
