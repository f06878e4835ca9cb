/*
 * Tests the revision-number helpers: comparing numbers field by field as integers, counting
 * fields, cutting a number down to its first fields, raising the last field, comparing only a
 * leading part, and checking typed text.
 */
#include "cms/revision_number.h"

#include <gtest/gtest.h>

#include "cms/cms_report.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

// Leading zeros and a trailing period make no difference, an empty number sorts above any other, a
// branch sorts above its own revisions, and 30-digit fields compare correctly.
TEST(RevisionNumber, ComparesFieldsAsIntegersAndBranchesAboveTheirRevisions) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.10", "1.9", 1},
      {"1.3.2", "1.3.2.5", 1},
      {"1.3.2.5", "1.3.2", -1},
      {"1.3", "1.3", 0},
      {"01.003", "1.3", 0},
      {"", "1.1", 1},
      {"2.1", "1.99", 1},
      {"1.3.", "1.3", 0},
      {"123456789012345678901234567890.1", "123456789012345678901234567889.1", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompareRevisions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(RevisionNumber, FieldsCountIgnoresTrailingPeriod) {
  EXPECT_EQ(FieldCount("1.3."), 2);
  EXPECT_TRUE(IsRevisionNumber("1.3.2.1"));
  EXPECT_FALSE(IsRevisionNumber("1.3.2"));
  EXPECT_EQ(FirstFields("1.3.2.4", 2), "1.3");
  EXPECT_EQ(IncrementLastField("1.9"), "1.10");
  EXPECT_EQ(IncrementLastField("1.3.2.99"), "1.3.2.100");
}

TEST(RevisionNumber, PartialComparisonStopsOnBothLonger) {
  ScriptedHost host;
  CmsReport report(host);
  EXPECT_EQ(CompareFirstFields(report, "1.3", "1.4", 2), -1);
  EXPECT_EQ(CompareFirstFields(report, "1.5.1.1", "1.4", 2), 1);
  // Both numbers are longer than two fields and agree on the first two, which the routine treats
  // as an internal error and reports under its routine name.
  EXPECT_THROW(CompareFirstFields(report, "1.3.1.1", "1.3.2.1", 2), CmsAbort);
  EXPECT_TRUE(host.Showed("cms internal error, routine: compartial"));
}

TEST(RevisionNumber, RevisionTextCheck) {
  EXPECT_TRUE(CheckRevisionText(""));
  EXPECT_TRUE(CheckRevisionText("1.3"));
  EXPECT_FALSE(CheckRevisionText("1.a"));
  EXPECT_TRUE(CheckRevisionText("1.3.2.1", 3));
  EXPECT_FALSE(CheckRevisionText("1.3", 3));
}

}  // namespace
}  // namespace mirel
