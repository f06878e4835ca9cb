/*
 * Runs the mirelc hexdump command on a sparse file and on a directory, a device and a FIFO. It
 * checks the start offset, the refusals of the row-count option, and that special files are
 * refused rather than read.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "../mirelc_runner.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

class MirelcHexdumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mirel-hexdump-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(MirelcHexdumpTest, OffsetsRowCountsAndWhatIsNoFile) {
  // A sparse file with bytes past 0x10000000.
  std::string big = dir + "/big";
  int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
  // The 268435472 in the command below is this offset, 0x10000010, written in decimal.
  ASSERT_EQ(::pwrite(fd, "ABCD", 4, 0x10000010), 4);
  ::close(fd);
  MirelcRun run = RunMirelc("hexdump " + big + " --offset=268435472 --rows=1");
  EXPECT_EQ(run.status, 0);
  // The first row starts with the full eight-digit offset.
  EXPECT_EQ(run.out.substr(0, 9), "10000010 ") << run.out;

  // A negative, a non-numeric and an overflowing count all exit with status 2 and the same
  // message.
  for (const char* rows : {"-1", "x", "99999999999999999999999"}) {
    run = RunMirelc("hexdump " + big + " --rows=" + rows);
    EXPECT_EQ(run.status, 2) << rows;
    EXPECT_EQ(run.out, "mirelc: --rows wants a number of rows (0 or more)\n") << rows;
  }

  std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::pair<std::string, std::string> special[] = {
      {dir, "a directory"}, {"/dev/null", "a device"}, {fifo, "a FIFO"}};
  for (const auto& [path, kind] : special) {
    // A time limit: the fault was a hexdump that never ends.
    run = RunMirelc("hexdump " + path, 20);
    EXPECT_EQ(run.status, 1) << path;
    // Each special path exits with status 1 and a message naming the path and its kind.
    EXPECT_NE(run.out.find(path + " is " + kind + ", not a file"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace mirel
