/*
 * Tests BlockAllocator through a ScriptedHost that records the boxes it shows: size-class
 * rounding, zeroed and counted blocks, reports of a second release and of an overrun, null input,
 * and two threads sharing the free lists. The numbers show each block takes 12 bytes beyond the
 * request, which the class sizes must cover.
 */
#include "shell/allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/scripted_host.h"

namespace mirel {
namespace {

struct AllocatorTest : ::testing::Test {
  ScriptedHost host;
  BlockAllocator alloc{&host};
};

TEST_F(AllocatorTest, SizeClassBoundaries) {
  // ClassFor takes the size with the 12 extra bytes; 1023 still fits the 1040 class, while 1024
  // gets -1, meaning no class.
  EXPECT_EQ(BlockAllocator::kClassSizes[BlockAllocator::ClassFor(0 + 12)], 32u);
  EXPECT_EQ(BlockAllocator::kClassSizes[BlockAllocator::ClassFor(1011 + 12)], 1040u);
  EXPECT_EQ(BlockAllocator::ClassFor(1012 + 12), -1);
  EXPECT_EQ(BlockAllocator::kClassSizes[BlockAllocator::ClassFor(33)], 36u);
}

TEST_F(AllocatorTest, BlocksAreZeroedAndCounted) {
  void* p = alloc.Allocate(0);
  ASSERT_NE(p, nullptr);
  // A zero-byte request uses 12 bytes of a 32-byte block, so 20 are lost to rounding, and the
  // system supplies 4096 bytes cut into 32-byte blocks.
  EXPECT_EQ(alloc.BytesInUse(), 12u);
  EXPECT_EQ(alloc.BytesLostToRounding(), 20u);
  EXPECT_EQ(alloc.BytesFromSystem(), 32u * (4096 / 32));

  auto* q = static_cast<unsigned char*>(alloc.Allocate(400));
  for (int i = 0; i < 400; ++i) ASSERT_EQ(q[i], 0);
  std::memset(q, 0x5A, 400);
  alloc.Release(q);
  q = static_cast<unsigned char*>(alloc.Allocate(400));  // reused from the free list, zeroed again
  for (int i = 0; i < 400; ++i) ASSERT_EQ(q[i], 0);

  void* big = alloc.Allocate(1012);
  // 1012 + 12 = 1024 lies past the largest class, yet it is counted at exactly that size.
  EXPECT_EQ(alloc.BytesInUse(), 12u + 412u + 1024u);
  alloc.Release(big);
  alloc.Release(q);
  alloc.Release(p);
  EXPECT_EQ(alloc.BytesInUse(), 0u);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(AllocatorTest, SecondReleaseIsReported) {
  void* p = alloc.Allocate(10);
  alloc.Release(p);
  alloc.Release(p);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0], "Wrong block passed to release");
  EXPECT_EQ(host.shown[0].title, "Error");
}

TEST_F(AllocatorTest, OverrunReportedWithTotalAndStillReleased) {
  for (size_t n : {5u, 2000u}) {
    host.Clear();
    auto* p = static_cast<char*>(alloc.Allocate(n));
    // One byte past the request; the 2000 case covers a block beyond every class.
    p[n] = 0;
    alloc.Release(p);
    ASSERT_EQ(host.Messages().size(), 1u) << n;
    EXPECT_EQ(host.Messages()[0], "overwritten block size " + std::to_string(n + 12) + "\n");
    EXPECT_EQ(alloc.BytesInUse(), 0u);
  }
}

TEST_F(AllocatorTest, NullAndDuplicate) {
  alloc.Release(nullptr);
  char* e = alloc.Duplicate(nullptr);
  EXPECT_STREQ(e, "");
  char* s = alloc.Duplicate("prog.c");
  EXPECT_STREQ(s, "prog.c");
  alloc.Release(e);
  alloc.Release(s);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(AllocatorTest, ThreadsShareTheLists) {
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) alloc.Release(alloc.Allocate(static_cast<size_t>(i % 1500)));
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(alloc.BytesInUse(), 0u);
  EXPECT_TRUE(host.shown.empty());
}

}  // namespace
}  // namespace mirel
