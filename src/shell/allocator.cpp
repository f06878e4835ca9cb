/*
 * Serves small blocks from per-class free lists, linked through the free blocks themselves, and
 * large ones straight from malloc, all under one mutex. Each block is laid out as magic word,
 * total size, n zeroed bytes, then guard word. The caller's pointer is 8 bytes past the block
 * start, so Release finds the header by stepping back. Regions taken for the classes are freed
 * only by the destructor.
 */
#include "shell/allocator.h"

#include <cstdlib>
#include <cstring>

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

const std::array<std::uint32_t, 71> BlockAllocator::kClassSizes = {
    32,   36,   40,   44,   48,   52,   56,   60,   64,   72,   80,   88,   96,   104,  112,
    120,  128,  140,  152,  164,  176,  188,  200,  216,  232,  248,  264,  284,  304,  324,
    348,  372,  396,  424,  452,  484,  516,  552,  588,  628,  668,  712,  760,  808,  860,
    916,  976,  1040, 1108, 1180, 1256, 1336, 1420, 1512, 1608, 1712, 1820, 1936, 2060, 2192,
    2332, 2480, 2636, 2804, 2980, 3168, 3368, 3580, 3804, 4044, 4300};

namespace {
std::uint32_t LoadWord(const unsigned char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}
void StoreWord(unsigned char* p, std::uint32_t w) { std::memcpy(p, &w, 4); }
}  // namespace

BlockAllocator::~BlockAllocator() {
  for (void* r : regions_) std::free(r);
}

// Picks the smallest class that fits. A request of 21 bytes has total 33 and lands in class 1 (36
// bytes), losing 3 to rounding. Totals of 1024 or more give -1 and go to malloc.
int BlockAllocator::ClassFor(std::size_t total) {
  if (total >= kLargeTotal) return -1;
  for (size_t i = 0; i < kClassSizes.size(); ++i)
    if (kClassSizes[i] >= total) return static_cast<int>(i);
  return -1;
}

void* BlockAllocator::Allocate(std::size_t n) {
  std::size_t total = n + kOverhead;
  unsigned char* block = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    int cls = ClassFor(total);
    if (cls >= 0) {
      std::size_t size = kClassSizes[cls];
      if (!freeLists_[cls]) {
        // An empty class gets one zeroed region of whole blocks. For 36-byte blocks, 4096 / 36
        // gives 113 blocks, 4068 bytes.
        std::size_t count = 4096 / size;
        auto* region = static_cast<unsigned char*>(std::calloc(count, size));
        if (!region) return nullptr;
        regions_.push_back(region);
        fromSystem_ += count * size;
        // Pushing from the last block down leaves the region's start at the head, so fresh blocks
        // are handed out in address order.
        for (std::size_t i = count; i-- > 0;) {
          void* b = region + i * size;
          std::memcpy(b, &freeLists_[cls], sizeof(void*));
          freeLists_[cls] = b;
        }
      }
      block = static_cast<unsigned char*>(freeLists_[cls]);
      // A free block's first bytes hold the link to the next one; popping copies that link into
      // the list head.
      std::memcpy(&freeLists_[cls], block, sizeof(void*));
      rounding_ += size - total;
    } else {
      block = static_cast<unsigned char*>(std::malloc(total));
      if (!block) return nullptr;
    }
    inUse_ += total;
  }
  // The guard lands at offset 8 + n, which equals total - 4; Release finds it again from the
  // stored total.
  StoreWord(block, kMagic);
  StoreWord(block + 4, static_cast<std::uint32_t>(total));
  std::memset(block + 8, 0, n);
  StoreWord(block + 8 + n, kGuard);
  return block + 8;
}

void BlockAllocator::Release(void* p) {
  if (!p) return;
  unsigned char* block = static_cast<unsigned char*>(p) - 8;
  bool foreign = false;
  std::uint32_t overrunTotal = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // A block whose first word is not the magic value is left untouched and only reported.
    foreign = LoadWord(block) != kMagic;
    if (!foreign) {
      // Clearing the magic marks the block released before its first bytes become the free-list
      // link.
      StoreWord(block, 0);
      std::uint32_t total = LoadWord(block + 4);
      unsigned char* guardWord = block + total - 4;
      if (LoadWord(guardWord) != kGuard) overrunTotal = total;
      StoreWord(guardWord, 0);
      inUse_ -= total;
      int cls = ClassFor(total);
      if (cls >= 0) {
        std::memcpy(block, &freeLists_[cls], sizeof(void*));
        freeLists_[cls] = block;
      } else {
        std::free(block);
      }
    }
  }
  // Reported outside the lock: the host may allocate.
  if (!host_) return;
  if (foreign) ErrorBox(*host_, 4072);
  if (overrunTotal) ErrorBox(*host_, FormatText(4073, overrunTotal));
}

char* BlockAllocator::Duplicate(const char* s) {
  std::size_t n = s ? std::strlen(s) : 0;
  auto* copy = static_cast<char*>(Allocate(n + 1));
  // Allocate has already zeroed all n + 1 bytes, so the copy ends with a terminator without
  // writing it. A null s yields a one-byte empty string.
  if (copy && n) std::memcpy(copy, s, n);
  return copy;
}

}  // namespace mirel
