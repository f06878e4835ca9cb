/*
 * Checks comparison reports. ReportText and ReportBlock are compared byte for byte. WriteReport
 * runs on files in a TempDir, with a ScriptedHost that records messages and answers questions.
 * Repeated reports to one file are appended after a separator line. An existing file holding other
 * text is replaced only after a Yes.
 */
#include "diff/diff_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "diff/line_diff.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"
#include "temp_dir.h"

namespace mirel {
namespace {

TEST(DiffReport, ExactBytes) {
  TextLines a = SplitLines("one\ntwo\nthree\n"), b = SplitLines("zero\none\n2\r\nthree\n");
  std::vector<ChangeRecord> changes;
  CompareLines(a, b, {}, changes);
  // Set to true first, so the check below shows that ReportText clears it when nothing is cut.
  bool truncated = true;
  EXPECT_EQ(ReportText("A", "B", a, b, changes, "2026.1.2.3.4.5", truncated),
            "Mirel-Diff A vs B: 2 changes. 2026.1.2.3.4.5\r\n"
            "Change 1\n"
            "B: Add 1 lines beginning with line 1\r\n"
            "[   1]  zero\r\n"
            "Change 2\n"
            "A: Erase 1 lines beginning with line 2\r\n"
            "[   1]  one\r\n"
            "[   2]  two\r\n"
            "B: Add 1 lines beginning with line 3\r\n"
            "[   2]  one\r\n"
            "[   3]  2\r\n");
  EXPECT_FALSE(truncated);
}

TEST(DiffReport, BlocksShow200LinesAndWideNumbersFrom9501) {
  std::string text;
  for (int i = 1; i <= 10000; ++i) text += std::to_string(i) + "\n";
  TextLines lines = SplitLines(text);
  // A block shows one line more than its count, capped at 200 past its start: from 100 with count
  // 250 it stops at 300, giving 201 lines.
  std::string block = ReportBlock(lines, 100, 250);
  EXPECT_EQ(block.substr(0, 13), "[ 100]  100\r\n");
  EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 201);
  EXPECT_NE(block.find("[ 300]  300\r\n"), std::string::npos);
  EXPECT_EQ(block.find("[ 301]"), std::string::npos);
  // Numbers take four places through 9500 and six from 9501, as these two blocks show.
  EXPECT_EQ(ReportBlock(lines, 9499, 2), "[9499]  9499\r\n[9500]  9500\r\n[9501]  9501\r\n");
  EXPECT_EQ(ReportBlock(lines, 9501, 1), "[  9501]  9501\r\n[  9502]  9502\r\n");
}

class ReportFileTest : public ::testing::Test {
 protected:
  DiffRequest Request(const std::string& a, const std::string& b) {
    DiffRequest request;
    request.file1 = dir.Write("one", a);
    request.file2 = dir.Write("two", b);
    request.report = dir.File("report");
    return request;
  }
  TempDir dir;
  ScriptedHost host;
};

TEST_F(ReportFileTest, LaterReportsAreAppendedAfterASeparator) {
  DiffRequest request = Request("a\n", "b\n");
  EXPECT_EQ(WriteReport(host, request), kDifferent);
  std::string first = dir.Read("report");
  EXPECT_EQ(
      first.rfind("Mirel-Diff " + request.file1 + " vs " + request.file2 + ": 1 changes. ", 0), 0u);
  EXPECT_EQ(WriteReport(host, request), kDifferent);
  std::string both = dir.Read("report");
  // Each later report is preceded by 75 dashes and CRLF.
  std::string separator = std::string(75, '-') + "\r\n";
  EXPECT_EQ(both.substr(0, first.size()), first);
  EXPECT_EQ(both.substr(first.size(), separator.size()), separator);
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(ReportFileTest, AnotherFileIsErasedOnlyWhenTheUserAgrees) {
  DiffRequest request = Request("a\n", "a\n");
  dir.Write("report", "my notes\n");
  // The first question is answered No, so the report is declined and the notes stay as they were.
  host.answers = {Answer::No};
  EXPECT_EQ(WriteReport(host, request), kReportDeclined);
  EXPECT_TRUE(host.Showed(FormatText(46, request.report.c_str())));
  EXPECT_EQ(dir.Read("report"), "my notes\n");
  host.answers = {Answer::Yes};
  EXPECT_EQ(WriteReport(host, request), kIdentical);
  EXPECT_NE(dir.Read("report").find(": 0 changes. "), std::string::npos);
}

TEST_F(ReportFileTest, LongChangesShow230AndUnreadableFilesShow101) {
  std::string many;
  for (int i = 0; i < 201; ++i) many += "x" + std::to_string(i) + "\n";
  // 201 inserted lines are more than a block shows, so message 230 is shown once, yet the result
  // is still kDifferent.
  DiffRequest request = Request("", many);
  EXPECT_EQ(WriteReport(host, request), kDifferent);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(230)});
  host.Clear();
  // A missing second file gives kUnreadable and the message InternalError 101.
  request.file2 = dir.File("missing");
  EXPECT_EQ(WriteReport(host, request), kUnreadable);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"InternalError 101"});
}

}  // namespace
}  // namespace mirel
