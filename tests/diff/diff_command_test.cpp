/*
 * Tests RunDiffCommand and what it returns: the browser over changes, interactive merges,
 * directory comparisons, the pattern helpers and C-syntax diffs. Files are written into a TempDir.
 * A ScriptedHost records the messages shown and answers questions from its scripted list. Messages
 * are compared by catalogue number through Text and FormatText.
 */
#include "diff/diff_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/scripted_host.h"
#include "shell/catalogue.h"
#include "temp_dir.h"

namespace mirel {
namespace {

class DiffCommandTest : public ::testing::Test {
 protected:
  // Writes the two texts as one.c and two.c in the temporary directory.
  DiffForm Form(const std::string& a, const std::string& b) {
    DiffForm form;
    form.name1 = dir.Write("one.c", a);
    form.name2 = dir.Write("two.c", b);
    return form;
  }
  DiffCommandOutcome Run(const DiffForm& form) {
    // No C-syntax normaliser is passed.
    return RunDiffCommand(host, form, dir.Path(), {});
  }
  TempDir dir;
  ScriptedHost host;
};

TEST_F(DiffCommandTest, BrowserStepsThroughTheChanges) {
  DiffCommandOutcome out = Run(Form("a\nb\nc\nd\n", "a\nB\nc\nd\ne\n"));
  ASSERT_EQ(out.action, DiffAction::Browser);
  DiffBrowser& browser = *out.browser;
  EXPECT_EQ(browser.Title(), dir.File("one.c") + " vs " + dir.File("two.c"));
  EXPECT_EQ(browser.Panel(), "Diff. 1 de 2");
  EXPECT_EQ(browser.Side1().heading, dir.File("one.c") + ": Erase 1 lines beginning with line 2");
  // Each side shows the line before the change, then the changed lines.
  EXPECT_EQ(browser.Side1().lines, (std::vector<std::string>{"[   1]  a", "[   2]  b"}));
  EXPECT_EQ(browser.Side2().lines, (std::vector<std::string>{"[   1]  a", "[   2]  B"}));
  EXPECT_FALSE(browser.Previous(host));
  // Going back from the first change fails, and message 4023 is shown.
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(4023)});
  EXPECT_TRUE(browser.Next(host));
  EXPECT_EQ(browser.Panel(), "Diff. 2 de 2");
  // The second change is a pure insertion, so the first side has no lines and its heading is
  // message 418.
  EXPECT_EQ(browser.Side1().heading, Text(418));
  EXPECT_TRUE(browser.Side1().lines.empty());
  EXPECT_FALSE(browser.Next(host));
  EXPECT_EQ(host.Messages().back(), Text(4022));
}

TEST_F(DiffCommandTest, IdenticalUnderIgnoreSpacesShowsFilesIdentical) {
  // With spaces ignored, the doubled space and the trailing space both vanish, so the files
  // compare equal. No browser is made and message 4052 is shown.
  DiffForm form = Form("int  x;\n", "int x; \n");
  form.options.ignoreSpaces = true;
  DiffCommandOutcome out = Run(form);
  EXPECT_EQ(out.action, DiffAction::Browser);
  EXPECT_EQ(out.browser, nullptr);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(4052)});
}

TEST_F(DiffCommandTest, LongChangeShows230InTheBrowser) {
  std::string many;
  for (int i = 0; i < 250; ++i) many += std::to_string(i) + "\n";
  DiffCommandOutcome out = Run(Form("x\n", "x\n" + many));
  ASSERT_NE(out.browser, nullptr);
  // Of the 250 inserted lines only 200 are shown, after the line before them, and message 230
  // appears.
  EXPECT_EQ(out.browser->Side2().lines.size(), 201u);  // the line before, then 200
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(230)});
}

TEST_F(DiffCommandTest, MergeTakesTheAcceptedChangesOnly) {
  // Two changes: "2" becomes "TWO", and "FIVE" is appended with no end of line.
  DiffForm form = Form("1\n2\n3\n4\n", "1\nTWO\n3\n4\nFIVE");
  form.options.mergeInteractively = true;
  DiffCommandOutcome out = Run(form);
  ASSERT_EQ(out.action, DiffAction::Merge);
  DiffMerge& merge = *out.merge;
  ASSERT_EQ(merge.Count(), 2);
  merge.Reject(0);
  // Only the append remains after the reject; "noeol" marks the missing line end.
  EXPECT_EQ(merge.AcceptedPatch(), "a4 1 noeol\nFIVE\n@\n         0          0\n");
  std::string opened;
  EXPECT_EQ(
      merge.Finish(host, dir.File("merged"), dir.Path(), [&](const std::string& n) { opened = n; }),
      1);
  EXPECT_EQ(dir.Read("merged"), "1\n2\n3\n4\nFIVE");
  EXPECT_EQ(opened, dir.File("merged"));
  EXPECT_EQ(host.status, "Merge finished");
  // The temporary patch is gone again.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
  // one.c, two.c and merged.
  EXPECT_EQ(files, 3);
}

TEST_F(DiffCommandTest, MergeOfOneSideAsksBeforeCopying) {
  // A single change: rejecting it leaves file 1 and accepting it gives file 2. Either way Finish
  // asks with message 4524 before copying, naming the two files in opposite order.
  DiffForm form = Form("a\n", "b\n");
  form.options.mergeInteractively = true;
  DiffCommandOutcome out = Run(form);
  ASSERT_NE(out.merge, nullptr);
  out.merge->Reject(0);
  host.answers = {Answer::No};
  // Answering No returns 0.
  EXPECT_EQ(out.merge->Finish(host, dir.File("merged"), dir.Path(), nullptr), 0);
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{FormatText(4524, form.name2.c_str(), form.name1.c_str())});
  out.merge->Accept(0);
  host.answers = {Answer::Yes};
  EXPECT_EQ(out.merge->Finish(host, dir.File("merged"), dir.Path(), nullptr), 1);
  EXPECT_EQ(host.Messages().back(), FormatText(4524, form.name1.c_str(), form.name2.c_str()));
  EXPECT_EQ(dir.Read("merged"), "b\n");
}

TEST_F(DiffCommandTest, MergeNeedsTwoFiles) {
  DiffForm form = Form("a\n", "b\n");
  form.options.mergeInteractively = true;
  // A pattern or a directory on either side: there is no pair of files to make one of.
  for (const std::string& other : {dir.Path() + "/*.h", dir.Path()}) {
    host.Clear();
    form.name2 = other;
    DiffCommandOutcome out = Run(form);
    EXPECT_EQ(out.action, DiffAction::Merge);
    EXPECT_EQ(out.merge, nullptr);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(4570)}) << other;
  }
}

TEST_F(DiffCommandTest, MergeStepsThroughItsDecisions) {
  // Three changes: "0" inserted at the top, "2" becoming "TWO", and "4" appended. Every change
  // starts as Accepted.
  DiffForm form = Form("1\n2\n3\n", "0\n1\nTWO\n3\n4\n");
  form.options.mergeInteractively = true;
  DiffCommandOutcome out = Run(form);
  ASSERT_NE(out.merge, nullptr);
  DiffMerge& merge = *out.merge;
  ASSERT_EQ(merge.Count(), 3);
  EXPECT_EQ(merge.Decision(), "Accepted");
  merge.RejectCurrent();  // decides and moves on
  EXPECT_EQ(merge.Panel(), "Diff. 2 de 3");
  merge.AcceptCurrent();
  merge.RejectCurrent();
  EXPECT_EQ(merge.Current(), 2);  // the last change stays current
  EXPECT_EQ(merge.Decision(), "Rejected");
  EXPECT_TRUE(host.Messages().empty());
  host.files = {dir.File("merged")};
  std::string opened;
  EXPECT_EQ(merge.FinishAsking(host, [&](const std::string& n) { opened = n; }), 1);
  // Rejecting the first and third changes and keeping the second gives "1 TWO 3". The name of the
  // result comes from host.files.
  EXPECT_EQ(dir.Read("merged"), "1\nTWO\n3\n");
  EXPECT_EQ(opened, dir.File("merged"));
  // Cancelling the choice of the result writes nothing.
  EXPECT_EQ(merge.FinishAsking(host, nullptr), 0);
}

TEST_F(DiffCommandTest, DirectoryAgainstFileIsRefused) {
  DiffForm form = Form("a\n", "b\n");
  form.name2 = dir.Path();
  // Message 1168 names the directory first, then the file.
  EXPECT_EQ(Run(form).action, DiffAction::Refused);
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{FormatText(1168, dir.Path().c_str(), form.name1.c_str())});
}

TEST_F(DiffCommandTest, DirectoriesSortIntoThreeLists) {
  // SAME.c in d2 pairs with same.c in d1, so the match ignores case. The "*.c" pattern on d2
  // leaves notes.txt out.
  std::filesystem::create_directories(dir.File("d1"));
  std::filesystem::create_directories(dir.File("d2"));
  dir.Write("d1/same.c", "x\n");
  dir.Write("d2/SAME.c", "x\n");
  dir.Write("d1/changed.c", "x\n");
  dir.Write("d2/changed.c", "y\n");
  dir.Write("d1/only1.c", "");
  dir.Write("d2/only2.c", "");
  dir.Write("d2/notes.txt", "");
  DiffForm form;
  form.name1 = dir.File("d1");
  form.name2 = dir.File("d2") + "/*.c";
  DiffCommandOutcome out = Run(form);
  ASSERT_EQ(out.action, DiffAction::Directories);
  EXPECT_EQ(out.directories.onlyIn1, std::vector<std::string>{"only1.c"});
  EXPECT_EQ(out.directories.onlyIn2, std::vector<std::string>{"only2.c"});
  // The names are sorted, and results gives one verdict for each inBoth entry in the same order.
  EXPECT_EQ(out.directories.inBoth, (std::vector<std::string>{"changed.c", "same.c"}));
  EXPECT_EQ(out.directories.results, (std::vector<int>{kDifferent, kIdentical}));
}

TEST_F(DiffCommandTest, FailedFileInADirectoryAsks3966) {
  std::filesystem::create_directories(dir.File("d1"));
  std::filesystem::create_directories(dir.File("d2"));
  std::filesystem::create_directories(dir.File("report"));
  dir.Write("d1/a.c", "x\n");
  dir.Write("d2/a.c", "y\n");
  DiffForm form;
  form.name1 = dir.File("d1");
  form.name2 = dir.File("d2");
  form.options.resultToFile = true;
  // The report path is a directory, so writing the report fails for a.c.
  form.report = dir.File("report");  // a directory: the report cannot be written
  host.answers = {Answer::Yes, Answer::No};
  EXPECT_EQ(Run(form).result, 0);
  EXPECT_EQ(host.Messages().back(), FormatText(3966, "a.c"));
}

TEST(DiffPatterns, SplitAndMatch) {
  std::string d, p;
  // The directory part is split off at the last separator; a bare pattern gets the working
  // directory.
  SplitPattern("src/*.c", "/work", d, p);
  EXPECT_EQ(d, "src");
  EXPECT_EQ(p, "*.c");
  SplitPattern("*.h", "/work", d, p);
  EXPECT_EQ(d, "/work");
  EXPECT_EQ(p, "*.h");
  // Backslashes count as separators, and a drive letter stays in the directory part.
  SplitPattern("c:\\dir\\x*.c", "/work", d, p);
  EXPECT_EQ(d, "c:\\dir");
  EXPECT_TRUE(MatchesPattern("Main.C", "*.c"));
  // Pattern matching ignores case, "*.*" also matches a name with no dot, and "?" stands for
  // exactly one character.
  EXPECT_TRUE(MatchesPattern("makefile", "*.*"));
  EXPECT_TRUE(MatchesPattern("a1.c", "a?.c"));
  EXPECT_FALSE(MatchesPattern("a.h", "*.c"));
}

TEST_F(DiffCommandTest, CSyntaxChangesComeBackInTheFilesOwnLines) {
  // A stand-in normaliser: lines ending in "\" are joined with the next.
  CSyntaxNormaliser join = [](const TextLines& text) {
    NormalisedText n;
    n.sourceLines = text.Count();
    for (int i = 0; i < text.Count(); ++i) {
      std::string line(text.lines[i]);
      // sourceLine maps each joined line to its first source line, counted from 0.
      n.sourceLine.push_back(i);
      while (!line.empty() && line.back() == '\\' && i + 1 < text.Count())
        line.pop_back(), line += text.lines[++i];
      n.lines.push_back(line);
    }
    return n;
  };
  DiffForm form = Form("a\nb\\\nc\nd\n", "a\nb\\\nx\nd\n");
  form.options.assumeCSyntax = true;
  DiffCommandOutcome out = RunDiffCommand(host, form, dir.Path(), join);
  ASSERT_EQ(out.action, DiffAction::CSyntax);
  ASSERT_EQ(out.changes.size(), 1u);
  EXPECT_EQ(out.changes[0].firstDeleted, 2);
  EXPECT_EQ(out.changes[0].deleted, 2);
  EXPECT_EQ(out.changes[0].firstInserted, 2);
  EXPECT_EQ(out.changes[0].inserted, 2);
  // The browser shows them in the files' own lines.
  ASSERT_NE(out.browser, nullptr);
  EXPECT_EQ(out.browser->Side2().lines,
            (std::vector<std::string>{"[   1]  a", "[   2]  b\\", "[   3]  x"}));
}

}  // namespace
}  // namespace mirel
