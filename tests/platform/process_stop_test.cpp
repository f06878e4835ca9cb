// A running program ended on request: its whole process group, at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/process.h"

namespace mirel {
namespace {

TEST(RunHiddenStop, AStopRequestEndsTheProcessGroup) {
  std::atomic<bool> stop = false;
  std::thread requester([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
  });
  auto start = std::chrono::steady_clock::now();
  // The shell's child sleeps too: only ending the group ends both.
  RunResult r = RunHidden(std::vector<std::string>{"sh", "-c", "sleep 30 & sleep 30; wait"},
                          {.stop = &stop});
  requester.join();
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.stopped);
  EXPECT_FALSE(r.timedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(RunHiddenStop, AnUnsetRequestLetsTheProgramEnd) {
  std::atomic<bool> stop = false;
  RunResult r = RunHidden("sh -c \"exit 3\"", {.stop = &stop});
  EXPECT_TRUE(r.exited);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.exitCode, 3);
}

}  // namespace
}  // namespace mirel
