/*
 * Checks the line comparison engine on small cases. EditScript is compared with a table of
 * expected scripts, ApplyEditScript replays each script on its first text, and the tests cover
 * CompareLines records, line hashing and equality under the ignore rules, and EquivalenceClasses.
 * In a script, "aN k" adds the k lines that follow after line N, and "dN k" deletes k lines
 * starting at line N.
 */
#include <gtest/gtest.h>

#include "diff/apply_edit_script.h"
#include "diff/edit_script.h"
#include "diff/equivalence_classes.h"
#include "diff/line_diff.h"

namespace mirel {
namespace {

std::string ScriptOf(const std::string& a, const std::string& b, LineRule rule = {}) {
  return *EditScript(SplitLines(a), SplitLines(b), rule);
}

struct ScriptCase {
  const char* name;
  const char* from;
  const char* to;
  const char* script;
};

// A last line without a line end never equals one that has it, so changing only the final line end
// replaces the whole line, as the cases near the end show.
const ScriptCase kScripts[] = {
    {"identical", "a\nb\n", "a\nb\n", ""},
    {"empty to empty", "", "", ""},
    {"insert before line 1", "b\nc\n", "a\nb\nc\n", "a0 1\na\n"},
    {"insert into empty", "", "x\ny\n", "a0 2\nx\ny\n"},
    {"delete at the end", "a\nb\nc\n", "a\nb\n", "d3 1\n"},
    {"delete everything", "a\nb\n", "", "d1 2\n"},
    {"replace one line", "a\nb\nc\n", "a\nx\nc\n", "d2 1\na2 1\nx\n"},
    {"two separate changes", "1\n2\n3\n4\n5\n6\n", "1\nX\n3\n4\n6\n7\n",
     "d2 1\na2 1\nX\nd5 1\na6 1\n7\n"},
    // The deleted "b a" pair could stand first or second; it slides down to the later one.
    {"slide a deletion down", "a\nb\na\nb\na\nc\n", "a\nb\na\nc\n", "d4 2\n"},
    {"slide an insertion down", "x\nb\ny\n", "x\nb\nb\nb\ny\n", "a2 2\nb\nb\n"},
    {"line end added to the last line", "a\nb", "a\nb\n", "d2 1\na2 1\nb\n"},
    {"line end taken from the last line", "a\nb\n", "a\nb", "d2 1\na2 1\nb"},
    {"insert after a last line without end", "a", "a\nb", "d1 1\na1 2\na\nb"},
    {"carriage returns are part of the line", "a\r\nb\r\n", "a\r\nc\r\n", "d2 1\na2 1\nc\r\n"},
    {"blanks differ", "a  b\nc\n", "a b \nc\n", "d1 1\na1 1\na b \n"},
};

TEST(EditScript, TableOfSmallCases) {
  for (const ScriptCase& c : kScripts) EXPECT_EQ(ScriptOf(c.from, c.to), c.script) << c.name;
}

TEST(EditScript, AppliedToFile1GivesFile2) {
  for (const ScriptCase& c : kScripts) {
    std::string out;
    ASSERT_TRUE(ApplyEditScript(c.script, c.from, out).ok()) << c.name;
    EXPECT_EQ(out, c.to) << c.name;
  }
}

TEST(CompareLines, ResultsAndChangeRecords) {
  std::vector<ChangeRecord> changes;
  EXPECT_EQ(CompareLines(SplitLines("a\nb\n"), SplitLines("a\nb\n"), {}, changes), kIdentical);
  EXPECT_TRUE(changes.empty());
  ASSERT_EQ(CompareLines(SplitLines("a\nb\nc\n"), SplitLines("z\na\nc\n"), {}, changes),
            kDifferent);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].firstDeleted, 0);
  EXPECT_EQ(changes[0].firstInserted, 1);
  EXPECT_EQ(changes[0].inserted, 1);
  EXPECT_EQ(changes[0].start1, 0);
  EXPECT_EQ(changes[1].firstDeleted, 2);
  EXPECT_EQ(changes[1].deleted, 1);
  EXPECT_EQ(changes[1].firstInserted, 0);
}

TEST(CompareLines, IgnoreSpacesMakesBlankOnlyDifferencesIdentical) {
  const std::string a = "int  x;\n\tf(a,\tb);   \n";
  const std::string b = "int x;\n f(a, b);\n";
  std::vector<ChangeRecord> changes;
  // The rule fields are ignore case, then ignore blanks, as {true, false} further down turns on
  // case only.
  EXPECT_EQ(CompareLines(SplitLines(a), SplitLines(b), {false, true}, changes), kIdentical);
  EXPECT_EQ(CompareLines(SplitLines(a), SplitLines(b), {}, changes), kDifferent);
  // A leading run of blanks still counts as one space.
  EXPECT_EQ(ScriptOf("x\n", "  x\n", {false, true}), "d1 1\na1 1\n  x\n");
  // Trailing blanks and tabs are dropped under ignore blanks, so this pair gives an empty script.
  EXPECT_EQ(ScriptOf("x \t\n", "x\n", {false, true}), "");
}

TEST(CompareLines, IgnoreCase) {
  EXPECT_EQ(ScriptOf("Hello\nWORLD\n", "hello\nworld\n", {true, false}), "");
  EXPECT_EQ(ScriptOf("Hello\n", "hellp\n", {true, false}), "d1 1\na1 1\nhellp\n");
}

TEST(LineEquality, HashAndRules) {
  // The sum is rotated left by 7 before each character is added: "AB" is 65 rotated by 7, plus 66.
  // A 2 followed by five zero bytes turns 35 places, which is 3 places in 32 bits, giving 16.
  EXPECT_EQ(LineHash("A", {}), 65u);
  EXPECT_EQ(LineHash("AB", {}), 66u + (65u << 7));
  EXPECT_EQ(LineHash("ab", {true, false}), LineHash("AB", {}));
  EXPECT_EQ(LineHash("a \t b  ", {false, true}), LineHash("a b", {}));
  // The rotation wraps in 32 bits.
  EXPECT_EQ(LineHash(std::string_view("\x02\0\0\0\0\0", 6), {}), 16u);
  // Long lines are compared in full under ignore case.
  std::string longA(500, 'x'), longB(500, 'x');
  longB[450] = 'y';
  EXPECT_FALSE(LinesEqual(longA, longB, {true, false}));
  EXPECT_TRUE(LinesEqual(" a b", "\ta   b\t", {false, true}));
  // Blanks inside a line collapse to one but are not removed, so "ab" and "a b" still differ.
  EXPECT_FALSE(LinesEqual("ab", "a b", {false, true}));
}

TEST(EquivalenceClasses, NumberedFromOneInEveryComparison) {
  for (int round = 0; round < 2; ++round) {
    EquivalenceClasses table(10, {});
    // Classes count from 1 in each new table, so the second round gives the same numbers.
    EXPECT_EQ(table.ClassOf("x", false), 1);
    EXPECT_EQ(table.ClassOf("y", false), 2);
    EXPECT_EQ(table.ClassOf("x", false), 1);
    EXPECT_EQ(table.ClassOf("x", true), 3);  // no line end: a line of its own
  }
}

TEST(EquivalenceClasses, BucketCountsAndAFullTable) {
  // 1527 lines, three times 509, still get 509 buckets; 1530 get 1021, and a count past the
  // largest shown here gives 0.
  EXPECT_EQ(BucketCount(4), 509);
  EXPECT_EQ(BucketCount(3 * 509), 509);
  EXPECT_EQ(BucketCount(3 * 509 + 3), 1021);
  EXPECT_EQ(BucketCount(3LL * 67108859 + 3), 0);
  EquivalenceClasses table(2, {});
  EXPECT_EQ(table.ClassOf("a", false), 1);
  EXPECT_EQ(table.ClassOf("b", false), 2);
  // A table made for two lines holds only two classes: a third distinct line gets -1, while lines
  // already seen still find theirs.
  EXPECT_EQ(table.ClassOf("c", false), -1);
  EXPECT_EQ(table.ClassOf("a", false), 1);
}

}  // namespace
}  // namespace mirel
