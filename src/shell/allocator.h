#pragma once
// The block allocator: zero-filled blocks with a magic header and a trailing guard, served from
// 71 size classes whose free lists never give memory back, so that small blocks cost a list pop
// and a push. Release catches foreign, twice-released and overrun blocks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/host.h"

namespace mirel {

class BlockAllocator {
 public:
  static constexpr std::uint32_t kMagic = 12345678;  // 0xBC614E
  static constexpr std::uint32_t kGuard = 0xFFFF;
  static constexpr std::size_t kOverhead = 12;        // magic, total, guard
  static constexpr std::size_t kLargeTotal = 1024;    // totals from here on bypass the classes
  static const std::array<std::uint32_t, 71> kClassSizes;

  // Reports go to the host; a null host reports nothing (used before the host exists).
  explicit BlockAllocator(Host* host = nullptr) : host_(host) {}
  ~BlockAllocator();
  BlockAllocator(const BlockAllocator&) = delete;
  BlockAllocator& operator=(const BlockAllocator&) = delete;

  void SetHost(Host* host) { host_ = host; }
  // A zero-filled block of n bytes; null when the system has no memory left.
  void* Allocate(std::size_t n);
  // Releases a block from Allocate; null is ignored.
  void Release(void* p);
  // A block holding a copy of the string (an absent string gives an empty one).
  char* Duplicate(const char* s);

  std::size_t BytesInUse() const { return inUse_; }
  std::size_t BytesFromSystem() const { return fromSystem_; }
  std::size_t BytesLostToRounding() const { return rounding_; }
  // Index of the class serving a total size, or -1 when it is too large for the classes.
  static int ClassFor(std::size_t total);

 private:
  Host* host_;
  std::mutex lock_;
  std::array<void*, 71> freeLists_{};
  std::vector<void*> regions_;
  std::size_t inUse_ = 0, fromSystem_ = 0, rounding_ = 0;
};

}  // namespace mirel
