#include "language/keyword_table.h"
#include "language/preprocessor_words.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

TEST(KeywordTable, HashFollowsShiftXorOfSignedBytes) {
  // "if": ((0 << 2) ^ 'i') << 2 ^ 'f' = (105 * 4) ^ 102 = 420 ^ 102 = 450; 450 % 13 = 8.
  EXPECT_EQ(KeywordHash("if"), 450);
  EXPECT_EQ(KeywordBucket("if"), 8);
  // Bytes above 127 count as negative: h = -1 after one byte 0xFF; |-1 % 13| = 1.
  EXPECT_EQ(KeywordHash("\xff"), -1);
  EXPECT_EQ(KeywordBucket("\xff"), 1);
  // Long words shift bits out of the 32-bit value and may turn it negative.
  std::string longWord(40, 'z');
  std::int32_t h = 0;
  for (char c : longWord) h = static_cast<std::int32_t>((static_cast<std::uint32_t>(h) << 2) ^ c);
  EXPECT_EQ(KeywordHash(longWord), h);
  EXPECT_EQ(KeywordBucket(longWord), std::abs(h % 13));
}

TEST(KeywordTable, LookupIsExactAndKeepsDuplicates) {
  KeywordTable t;
  t.Add("forward");
  t.Add("forward");
  t.Add("begin");
  EXPECT_TRUE(IsKeyword(&t, "begin"));
  EXPECT_FALSE(IsKeyword(&t, "Begin"));
  EXPECT_FALSE(IsKeyword(&t, "beg"));
  EXPECT_FALSE(IsKeyword(nullptr, "begin"));
  EXPECT_EQ(t.Words().size(), 3u);
  EXPECT_TRUE(t.Remove("forward"));
  EXPECT_TRUE(IsKeyword(&t, "forward"));
  EXPECT_TRUE(t.Remove("forward"));
  EXPECT_FALSE(IsKeyword(&t, "forward"));
  EXPECT_FALSE(t.Remove("forward"));
  // Newest first within a bucket.
  t.Add("a");
  t.Add("n");  // 'a' = 97 and 'n' = 110 share bucket 6
  EXPECT_EQ(t.Bucket(KeywordBucket("a")).front(), "n");
}

TEST(PreprocessorWords, DirectivesOnly) {
  for (const char* w : {"define", "include", "ifdef", "ifndef", "endif", "pragma", "elif"})
    EXPECT_TRUE(IsPreprocessorDirective(w)) << w;
  for (const char* w : {"", "Define", "defined", "includes", "end"}) EXPECT_FALSE(IsPreprocessorDirective(w)) << w;
}

}  // namespace
}  // namespace mirel
