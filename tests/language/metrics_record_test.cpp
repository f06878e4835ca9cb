/*
 * Checks ComputeMetrics on FunctionMetrics records filled in by hand, and checks IdentifierList's
 * handling of duplicate names. The derived measures follow from the counts. For example, two
 * operator kinds, four operators and four operands of two distinct kinds give a length of 8 and a
 * volume of 8 log2 4. A function with too few characters, or with no operands, keeps every derived
 * measure at zero.
 */
#include "language/metrics_record.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mirel {
namespace {

TEST(MetricsRecord, DerivedMeasures) {
  FunctionMetrics m;
  m.operatorCounts[31] = 2;  // "="
  m.operatorCounts[2] = 1;   // "+"
  // The keyword counts toward totalOperators but not toward any operatorCounts slot. So
  // OperatorKindsUsed sees 2 kinds, while the length adds all 4 operators to the 4 operands.
  m.totalOperators = 3 + 1;  // and one keyword
  m.totalOperands = 4;
  m.distinctOperands = 2;
  m.characters = 200;
  m.commentCharacters = 50;
  ComputeMetrics(m);
  EXPECT_EQ(m.OperatorKindsUsed(), 2);
  EXPECT_DOUBLE_EQ(m.length, 8);
  EXPECT_DOUBLE_EQ(m.volume, 8 * std::log2(4.0));
  // 50 comment characters out of 200 gives a share of 25 percent.
  EXPECT_DOUBLE_EQ(m.commentShare, 25);
  EXPECT_DOUBLE_EQ(m.level, (2.0 / 2) * (2.0 / 4));
  EXPECT_DOUBLE_EQ(m.Density(), m.volume / m.level);
}

TEST(MetricsRecord, TooSmallOrWithoutOperandsStaysZero) {
  // Two characters is too small to measure, and 100 characters with no operands also stays at
  // zero. Both cases zero the comment share as well, even though a comment character is set.
  for (auto [characters, operands] : {std::pair{2, 5}, std::pair{100, 0}}) {
    FunctionMetrics m;
    m.characters = characters;
    m.commentCharacters = 1;
    m.totalOperands = operands;
    m.totalOperators = 3;
    m.operatorCounts[0] = 3;
    ComputeMetrics(m);
    EXPECT_EQ(m.length, 0);
    EXPECT_EQ(m.volume, 0);
    EXPECT_EQ(m.level, 0);
    EXPECT_EQ(m.commentShare, 0);
    EXPECT_EQ(m.Density(), 0);
  }
}

TEST(MetricsRecord, IdentifierListKeepsEachNameOnceNewestFirst) {
  IdentifierList list;
  EXPECT_TRUE(list.Add("a"));
  EXPECT_TRUE(list.Add("b"));
  EXPECT_FALSE(list.Add("a"));
  EXPECT_EQ(list.size(), 2);
  // Add returns false for a name already held. The newest name comes first, so "b" leads after
  // "a", "b" and "a" again.
  EXPECT_EQ(list.names().front(), "b");
}

}  // namespace
}  // namespace mirel
