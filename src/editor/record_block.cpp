#include "editor/record_block.h"

namespace mirel {

void* AllocateRecord(BlockAllocator& allocator, std::size_t n) {
  const std::size_t total = n + BlockAllocator::kOverhead;
  int cls = BlockAllocator::ClassFor(total);
  if (cls >= 0) {
    const auto& sizes = BlockAllocator::kClassSizes;
    for (std::size_t c = static_cast<std::size_t>(cls); c < sizes.size(); ++c)
      if (sizes[c] % 8 == 0) return allocator.Allocate(sizes[c] - BlockAllocator::kOverhead);
  }
  // Large blocks come from the system with 16-byte alignment; the 8-byte header keeps 8.
  return allocator.Allocate(n);
}

}  // namespace mirel
