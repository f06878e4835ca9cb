#pragma once
// Blocks for records that hold pointers. Size classes whose size is not a multiple of 8 hand out
// blocks on 4-byte boundaries only, which is too little for a pointer here; the request is grown
// to the next class that keeps 8.
#include <cstddef>

#include "shell/allocator.h"

namespace mirel {

void* AllocateRecord(BlockAllocator& allocator, std::size_t n);

}  // namespace mirel
