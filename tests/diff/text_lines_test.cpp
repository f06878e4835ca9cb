/*
 * Checks how text is split into lines and how file bytes are read. Splitting keeps carriage
 * returns and records whether the last line had a line end. Reading refuses directories and
 * missing files, but reads files that report no size and large files in full.
 */
#include "diff/text_lines.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace mirel {
namespace {

TEST(TextLines, SplitKeepsCarriageReturnsAndTheMissingLineEnd) {
  TextLines t = SplitLines("a\r\nb\n\nc");
  EXPECT_EQ(t.lines, (std::vector<std::string_view>{"a\r", "b", "", "c"}));
  EXPECT_FALSE(t.finalLineEnd);
  // Only the last line, index 3 "c", has no line end, so only it counts as incomplete.
  EXPECT_TRUE(t.Incomplete(3));
  EXPECT_FALSE(t.Incomplete(2));
  EXPECT_TRUE(SplitLines("").lines.empty());
  EXPECT_TRUE(SplitLines("").finalLineEnd);
  EXPECT_EQ(SplitLines("\n").lines, std::vector<std::string_view>{""});
}

TEST(TextLines, ReadingDirectoriesAndSpecialFiles) {
  TempDir dir;
  EXPECT_FALSE(ReadFileBytes(dir.Path()).has_value());
  EXPECT_FALSE(ReadFileBytes(dir.File("missing")).has_value());
  // Files that report no size still have their bytes read.
  std::optional<std::string> status = ReadFileBytes("/proc/self/status");
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(status->find("Name:"), std::string::npos);
  std::string big(200000, 'x');
  EXPECT_EQ(ReadFileBytes(dir.Write("big", big)), big);
}

}  // namespace
}  // namespace mirel
