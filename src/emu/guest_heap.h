#pragma once
// The process heap (malloc, HeapAlloc): blocks handed out from arenas of guest memory. The
// book-keeping lives on the host, so a guest that overruns a block cannot break the heap.
#include <cstdint>
#include <map>
#include <optional>

namespace mirel::emu {

class AddressSpace;

class GuestHeap {
 public:
  explicit GuestHeap(AddressSpace& memory) : memory_(memory) {}

  // 16-byte aligned; nothing when the address space is full.
  std::optional<uint32_t> Allocate(uint32_t size);
  // False for an address that is not a live block.
  bool Release(uint32_t address);
  std::optional<uint32_t> SizeOf(uint32_t address) const;

 private:
  bool Grow(uint32_t atLeast);

  AddressSpace& memory_;
  std::map<uint32_t, uint32_t> free_;  // address -> size
  std::map<uint32_t, uint32_t> used_;  // address -> size as asked
};

}  // namespace mirel::emu
