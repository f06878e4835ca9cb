/*
 * Drives DiffCommands through a ScriptedHost and checks which window each outcome asks for. Each
 * entry queued in host.forms answers one showing of the diff form: it reads the prefilled fields,
 * sets names and check boxes and returns kIdOk. The command then routes its result through the
 * DiffWindows callbacks that Shown records. A run with no form queued opens nothing.
 * DirectoryListing rows are activated directly with fresh callbacks, and RunApplyPatch takes its
 * three file choices from host.files in order.
 */
#include "diff/diff_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "diff/diff_browser.h"
#include "diff/diff_form.h"
#include "diff/diff_merge.h"
#include "diff/directory_listing.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"
#include "temp_dir.h"

namespace mirel {
namespace {

// The windows the commands asked for, kept for the test to look at.
struct Shown {
  // Each callback appends here, so a vector's size counts how many windows of that kind were asked
  // for; opened holds only the names given to openFile.
  std::vector<std::unique_ptr<DiffBrowser>> browsers;
  std::vector<std::unique_ptr<DiffMerge>> merges;
  std::vector<std::unique_ptr<DirectoryListing>> listings;
  std::vector<std::string> opened;

  DiffWindows Windows() {
    DiffWindows w;
    // The callbacks capture this, so a DiffWindows made here works only while this Shown lives;
    // the fixture keeps it alive for the whole test.
    w.showBrowser = [this](std::unique_ptr<DiffBrowser> b) { browsers.push_back(std::move(b)); };
    w.showMerge = [this](std::unique_ptr<DiffMerge> m) { merges.push_back(std::move(m)); };
    w.showDirectories = [this](std::unique_ptr<DirectoryListing> l) {
      listings.push_back(std::move(l));
    };
    w.openFile = [this](const std::string& name) { opened.push_back(name); };
    return w;
  }
};

class DiffCommandsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so host and shown exist before commands is made from
  // host and given these callbacks.
  DiffCommandsTest() { commands.windows = shown.Windows(); }
  // Queues a form that sets the names (and merge) and presses OK; seen gets the initial names.
  void Fill(const std::string& one, const std::string& two, bool merge = false) {
    // Copies one, two and merge into the lambda because the form runs later, during RunDiff, after
    // Fill has returned.
    host.forms.push_back([=, this](Form& f) {
      // Recorded before the fields are overwritten, so seen holds what the command prefilled, e.g.
      // "/src/active.c|" on a first run.
      seen.push_back(f.Value(kDiffName1) + "|" + f.Value(kDiffName2));
      f.Find(kDiffName1)->value = one;
      f.Find(kDiffName2)->value = two;
      f.Find(kDiffMerge)->checked = merge;
      return kIdOk;
    });
  }
  TempDir dir;
  ScriptedHost host;
  Shown shown;
  DiffCommands commands{host};
  std::vector<std::string> seen;
};

TEST_F(DiffCommandsTest, DiffOpensTheWindowItsOutcomeNeeds) {
  std::string a = dir.Write("a.c", "x\ny\n"), b = dir.Write("b.c", "x\nz\n");
  Fill(a, b);
  // On a first run the active file fills the first name and the second is empty. a.c and b.c
  // differ in one line, so a browser opens.
  commands.RunDiff("/src/active.c", dir.Path());
  ASSERT_EQ(shown.browsers.size(), 1u);
  EXPECT_EQ(shown.browsers[0]->Title(), a + " vs " + b);

  // The form comes back as it was left; this time it merges.
  Fill(a, b, true);
  commands.RunDiff("/src/active.c", dir.Path());
  ASSERT_EQ(shown.merges.size(), 1u);
  // The second form opened with a and b already in it, the names the first run left.
  EXPECT_EQ(seen, (std::vector<std::string>{"/src/active.c|", a + "|" + b}));

  // Cancelled: nothing happens.
  commands.RunDiff("/src/active.c", dir.Path());
  // No form is queued for this run, and the two windows from before are still the only ones.
  EXPECT_EQ(shown.browsers.size() + shown.merges.size(), 2u);

  // Identical files open nothing and say so.
  Fill(a, a);
  // Identical files with no active name: the browser count stays at one and message 4052 is the
  // only message.
  commands.RunDiff("", dir.Path());
  EXPECT_EQ(shown.browsers.size(), 1u);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(4052)});
}

TEST_F(DiffCommandsTest, AReportOrPatchWrittenIsOpened) {
  std::string a = dir.Write("a.c", "x\n"), b = dir.Write("b.c", "y\n");
  // Each pass ticks one of the two boxes; both must write the output file and open it.
  for (int check : {kDiffResultToFile, kDiffPatch}) {
    // Captures by reference, which holds because RunDiff shows the form within this same pass,
    // while check, a and b still exist.
    host.forms.push_back([&](Form& f) {
      f.Find(kDiffName1)->value = a;
      f.Find(kDiffName2)->value = b;
      f.Find(check)->checked = true;
      f.Find(kDiffOutput)->value = dir.File("out");
      return kIdOk;
    });
    commands.RunDiff("", dir.Path());
    ASSERT_EQ(shown.opened, std::vector<std::string>{dir.File("out")}) << check;
    EXPECT_NE(dir.Read("out"), "<none>");
    // Removed so the next pass writes a fresh file rather than meeting the one left here.
    std::filesystem::remove(dir.File("out"));
    shown.opened.clear();
  }
}

TEST_F(DiffCommandsTest, DirectoryListsCompareOrOpenTheirNames) {
  // The two directories spell shared names in different case, yet same.c and SAME.c, and changed.c
  // and Changed.c, are each paired as one file.
  std::filesystem::create_directories(dir.File("d1"));
  std::filesystem::create_directories(dir.File("d2"));
  dir.Write("d1/same.c", "x\n");
  dir.Write("d2/SAME.c", "x\n");
  dir.Write("d1/changed.c", "x\n");
  dir.Write("d2/Changed.c", "y\n");
  dir.Write("d1/only1.c", "");
  Fill(dir.File("d1"), dir.File("d2"));
  commands.RunDiff("", dir.Path());
  ASSERT_EQ(shown.listings.size(), 1u);
  const DirectoryListing& listing = *shown.listings[0];
  EXPECT_EQ(listing.Title(), "Differences between two directories");
  std::vector<NameList> lists = listing.Lists();
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[kOnlyIn1].heading, "Only in " + dir.File("d1"));
  EXPECT_EQ(lists[kOnlyIn1].rows, std::vector<std::string>{"only1.c"});
  EXPECT_TRUE(lists[kOnlyIn2].rows.empty());
  EXPECT_EQ(lists[kInBoth].rows,
            (std::vector<std::string>{"changed.c  (different)", "same.c  (identical)"}));

  // A file in both: compared again, under its own name in each directory.
  listing.Activate(host, kInBoth, 0, shown.Windows());
  ASSERT_EQ(shown.browsers.size(), 1u);
  EXPECT_EQ(shown.browsers[0]->Title(), dir.File("d1/changed.c") + " vs " + dir.File("d2/Changed.c"));
  // Row 1 is same.c, whose files are identical, so no browser opens and message 4052 is shown
  // instead.
  listing.Activate(host, kInBoth, 1, shown.Windows());
  EXPECT_EQ(shown.browsers.size(), 1u);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(4052)});
  // A file in one only is opened; a row that is not there does nothing.
  listing.Activate(host, kOnlyIn1, 0, shown.Windows());
  listing.Activate(host, kOnlyIn2, 0, shown.Windows());
  // kOnlyIn2 is empty and kInBoth has two rows, so these activations fall outside their lists and
  // open nothing.
  listing.Activate(host, kInBoth, 7, shown.Windows());
  EXPECT_EQ(shown.opened, std::vector<std::string>{dir.File("d1/only1.c")});
}

TEST_F(DiffCommandsTest, ApplyPatchChoosesThreeFilesAndOpensTheResult) {
  // b has no final line end, so the result below also checks that the patch keeps it that way.
  std::string a = dir.Write("a.c", "one\ntwo\n"), b = dir.Write("b.c", "one\n2\nthree");
  DiffRequest request;
  request.file1 = a;
  request.file2 = b;
  request.output = dir.File("p.pat");
  request.options.generatePatch = true;
  // With generatePatch set, Compare writes a patch script to request.output.
  ASSERT_EQ(Compare(request, host), kDifferent);

  // Answers the three file choices in order: the patch, the source to patch, the result file.
  host.files = {request.output, a, dir.File("out.c")};
  commands.RunApplyPatch();
  EXPECT_EQ(dir.Read("out.c"), "one\n2\nthree");
  EXPECT_EQ(shown.opened, std::vector<std::string>{dir.File("out.c")});

  // A choice cancelled half way stops the command.
  host.files = {request.output, std::nullopt};
  commands.RunApplyPatch();
  EXPECT_EQ(shown.opened.size(), 1u);
  EXPECT_TRUE(host.Messages().empty());
}

}  // namespace
}  // namespace mirel
