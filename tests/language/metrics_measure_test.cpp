#include "language/metrics_measure.h"

#include <gtest/gtest.h>

#include "language/metrics_leading_comment.h"
#include "metrics_keywords.h"

namespace mirel {
namespace {

// A function "f" named on the first line, its body from the second line to the last.
FunctionMetrics Measure(std::vector<std::string> body) {
  SourceLines lines = {"void f(void)", "{"};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("}");
  auto m = MeasureFunction(lines, {"f", 0, 1, static_cast<int>(lines.size())}, IsCKeyword);
  EXPECT_TRUE(m.has_value());
  return m.value_or(FunctionMetrics{});
}

int Kind(std::string_view token) {
  for (int k = 0; k < kOperatorKinds; ++k)
    if (kOperatorTokens[k] == token) return k;
  return -1;
}

TEST(MetricsOperators, LongestTokenAndTheTwoStars) {
  struct Case {
    const char* text;
    int kind;
    int length;
  } cases[] = {
      {"<<=", 22, 2}, {">>", 23, 2}, {"!=", 19, 1},  {"->x", 7, 2},  {"--", 8, 2},
      {"%=", 36, 2},  {"*=", 33, 2}, {"* -1", 32, 1}, {"*)", 32, 1}, {"* (p)", 34, 1},
      {"**q", 34, 1}, {"*2", 34, 1}, {"?", 35, 1},   {"#", 37, 1},  {",", -1, 0},
  };
  for (const auto& c : cases) {
    OperatorToken op = OperatorAt(c.text, 0);
    EXPECT_EQ(op.kind, c.kind) << c.text;
    EXPECT_EQ(op.length, c.length) << c.text;
  }
}

TEST(MetricsMeasure, MemberAfterArrowIsNoOperand) {
  FunctionMetrics m = Measure({"\ta->b;"});
  EXPECT_EQ(m.operatorCounts[Kind("->")], 1);
  EXPECT_EQ(m.totalOperands, 1);
  EXPECT_EQ(m.references, 1);
  EXPECT_EQ(m.identifiers.names().front(), "a");
  EXPECT_EQ(m.expressions, 1);
  EXPECT_EQ(m.maximalDepth, 1);
  EXPECT_EQ(m.lines, 2);
  EXPECT_EQ(m.characters, 1 + 6);
}

TEST(MetricsMeasure, StarBeforeANegativeNumber) {
  FunctionMetrics m = Measure({"\tx = y * -1;"});
  EXPECT_EQ(m.operatorCounts[Kind("=")], 1);
  EXPECT_EQ(m.operatorCounts[kOperatorStar], 1);
  EXPECT_EQ(m.operatorCounts[kOperatorDereference], 0);
  EXPECT_EQ(m.operatorCounts[Kind("-")], 1);
  EXPECT_EQ(m.totalOperators, 3);
  EXPECT_EQ(m.totalOperands, 3);
  EXPECT_EQ(m.distinctOperands, 2);
  EXPECT_EQ(m.OperatorKindsUsed(), 3);
}

TEST(MetricsMeasure, TwoUsesOfOneIdentifier) {
  FunctionMetrics m = Measure({"\ta = a;"});
  EXPECT_EQ(m.totalOperands, 2);
  EXPECT_EQ(m.distinctOperands, 1);
  EXPECT_EQ(m.references, 2);
}

TEST(MetricsMeasure, EmptyBodyOnOneLine) {
  SourceLines lines = {"int x;", "void f(void) {}"};
  EXPECT_FALSE(MeasureFunction(lines, {"f", 1, 1, 2}, IsCKeyword).has_value());

  // Its leading comment is all there is: counted, but too small for the derived measures.
  lines = {"/* hi */", "void f(void) {}"};
  auto m = MeasureFunction(lines, {"f", 1, 1, 2}, IsCKeyword);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->lines, 1);
  EXPECT_EQ(m->characters, 8);
  EXPECT_EQ(m->commentCharacters, 8);
  EXPECT_EQ(m->length, 0);
  EXPECT_EQ(m->commentShare, 0);
}

TEST(MetricsMeasure, KeywordsAndControlOperators) {
  FunctionMetrics m = Measure({"\tint i; char c; const int k; double d;",
                               "\tif (i) return; for (;;) break;",
                               "\tswitch (i) { case 1: continue; default: goto out; }",
                               "\tdo float q; while (i); else sizeof(c);"});
  // int, char, const, int, double, if, return, for, break, switch, case, continue, default,
  // goto, do, float, while, else, sizeof.
  EXPECT_EQ(m.totalOperators - m.operatorCounts[Kind("(")] - m.operatorCounts[Kind(")")], 19);
  // const, if, return, for, break, switch, case, continue, default, goto, do, float, while, else.
  EXPECT_EQ(m.controlOperators, 14);
  EXPECT_EQ(m.gotos, 1);
  EXPECT_EQ(m.maximalDepth, 2);
  // An upper-case word is never a keyword.
  EXPECT_EQ(Measure({"\tIf;"}).references, 1);
}

TEST(MetricsMeasure, CommentsConstantsAndDirectives) {
  FunctionMetrics m = Measure({"\t// one", "\t/* two", "\t   lines */ s = \"a/*b\" 'c';",
                               "#ifdef DEBUG", "\tn = 0x1fL + 3.14 + 10l + '\\n';"});
  EXPECT_EQ(m.commentCharacters, 6 + 6 + 12);  // the second line's comment starts on the line before
  EXPECT_EQ(m.lines, 6);
  EXPECT_EQ(m.operatorCounts[kOperatorDirective], 1);
  // s, "a/*b", 'c', DEBUG, n, three numbers and '\n'.
  EXPECT_EQ(m.totalOperands, 9);
  EXPECT_EQ(m.distinctOperands, 3);
  EXPECT_EQ(m.operatorCounts[Kind("+")], 3);
}

TEST(MetricsMeasure, CommentRunningAcrossLinesCountsThem) {
  FunctionMetrics m = Measure({"\tx = 1; /* a", "", "b */ y = 2;"});
  EXPECT_EQ(m.lines, 4);
  EXPECT_EQ(m.commentCharacters, 4 + 0 + 4);
  EXPECT_EQ(m.totalOperands, 4);
  EXPECT_EQ(m.expressions, 2);
}

TEST(MetricsLeadingComment, WalksUpOverWholeCommentLines) {
  SourceLines lines = {"#include <x.h>", "/* about", " * f", " */", "// more", "int f(void)"};
  EXPECT_EQ(LeadingCommentStart(lines, 5), 1);
  lines = {"/* a", "#define X", " */", "int f(void)"};
  EXPECT_EQ(LeadingCommentStart(lines, 3), 3);
  lines = {"int x; /* a */", "int f(void)"};
  EXPECT_EQ(LeadingCommentStart(lines, 1), 1);
  lines = {"// a", "", "// b", "int f(void)"};
  EXPECT_EQ(LeadingCommentStart(lines, 3), 2);
}

}  // namespace
}  // namespace mirel
