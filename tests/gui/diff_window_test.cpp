/*
 * Drives the diff browser, merge and directory list windows through real widgets over files in a
 * temporary folder. The fixture gives each test a fresh folder, writes files into it and turns
 * pairs of contents into DiffRequests. Browsers come from OpenDiffBrowser, StartMerge,
 * CompareDirectories or a local DiffBrowser that steps through stored revisions. The tests click
 * buttons and read back panels, headings, row texts, colours and strike-outs, while the scripted
 * host supplies answers and file names and records messages. The MDI cases go through QtMdi, so
 * each child is checked both in the QMdiArea and in QtMdi's own list.
 */
#include "gui/diff_window.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "diff/diff_merge.h"
#include "diff/directory_listing.h"
#include "gui/diff_mdi_windows.h"
#include "gui/list_window.h"
#include "gui/merge_window.h"
#include "gui/qt_mdi.h"
#include "gui_test_app.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, removed with everything in it when the fixture is
// destroyed.
class DiffWindowTest : public ::testing::Test {
 protected:
  DiffWindowTest() {
    TestApp();
    std::string pattern = (fs::temp_directory_path() / "mirel-diffgui-XXXXXX").string();
    // mkdtemp replaces the Xs in the buffer itself, so the writable data() of the string is
    // passed.
    dir = ::mkdtemp(pattern.data());
  }
  ~DiffWindowTest() override { fs::remove_all(dir); }
  // Returns the full path, so requests and expected headings can use it directly.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  DiffRequest Request(const std::string& one, const std::string& two) {
    DiffRequest request;
    // The typed names are set equal to the file names, as if the user had entered those paths.
    request.file1 = request.typed1 = Write("one.c", one);
    request.file2 = request.typed2 = Write("two.c", two);
    return request;
  }
  static QStringList Texts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  // Which rows of a side carry the colour of a change.
  static std::vector<bool> Coloured(QListWidget* list) {
    // A row is coloured when its background has any brush; rows shown only for context keep
    // NoBrush.
    std::vector<bool> out;
    for (int i = 0; i < list->count(); ++i)
      out.push_back(list->item(i)->background().style() != Qt::NoBrush);
    return out;
  }

  fs::path dir;
  ScriptedHost host;
};

// Two small C files: a changed line, then lines added at the end.
constexpr const char* kOne = "#include <stdio.h>\nint main(void)\n{\n  puts(\"hi\");\n}\n";
constexpr const char* kTwo =
    "#include <stdio.h>\nint main(void)\n{\n  puts(\"hello\");\n}\nint x;\nint y;\n";

TEST_F(DiffWindowTest, StepsThroughTheChangesSideBySide) {
  DiffWindow window(host, OpenDiffBrowser(host, Request(kOne, kTwo)));
  window.resize(800, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle().toStdString(), (dir / "one.c").string() + " vs " + (dir / "two.c").string());
  // The panel counts the change shown against the total, here the first of two.
  EXPECT_EQ(window.Panel(), "Diff. 1 de 2");
  EXPECT_EQ(window.Heading(0).toStdString(),
            (dir / "one.c").string() + ": Erase 1 lines beginning with line 4");
  EXPECT_EQ(Texts(window.Lines(0)), (QStringList{"[   3]  {", "[   4]    puts(\"hi\");"}));
  EXPECT_EQ(Texts(window.Lines(1)), (QStringList{"[   3]  {", "[   4]    puts(\"hello\");"}));
  // The line before the change is only there to place it.
  EXPECT_EQ(Coloured(window.Lines(0)), (std::vector<bool>{false, true}));
  EXPECT_EQ(Coloured(window.Lines(1)), (std::vector<bool>{false, true}));

  // Moving back from the first change only adds host message 4023 and stays on change 1.
  QTest::mouseClick(window.PreviousButton(), Qt::LeftButton);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(4023)});
  EXPECT_EQ(window.Panel(), "Diff. 1 de 2");

  QTest::mouseClick(window.NextButton(), Qt::LeftButton);
  EXPECT_EQ(window.Panel(), "Diff. 2 de 2");
  // The second change only adds lines, so the left side has no rows and a fixed heading.
  EXPECT_EQ(window.Heading(0), Text(418));
  EXPECT_EQ(window.Lines(0)->count(), 0);
  EXPECT_EQ(window.Heading(1).toStdString(),
            (dir / "two.c").string() + ": Add 2 lines beginning with line 6");
  EXPECT_EQ(Texts(window.Lines(1)), (QStringList{"[   5]  }", "[   6]  int x;", "[   7]  int y;"}));
  EXPECT_EQ(Coloured(window.Lines(1)), (std::vector<bool>{false, true, true}));

  QTest::mouseClick(window.NextButton(), Qt::LeftButton);
  // Moving past the last change adds host message 4022 and stays on change 2.
  EXPECT_EQ(host.Messages().back(), Text(4022));
  EXPECT_EQ(window.Panel(), "Diff. 2 de 2");
  QTest::mouseClick(window.PreviousButton(), Qt::LeftButton);
  EXPECT_EQ(window.Panel(), "Diff. 1 de 2");
  // Two plain files have no revisions to step through.
  EXPECT_EQ(window.NextRevisionButton(), nullptr);
  EXPECT_EQ(window.PreviousRevisionButton(), nullptr);
}

// Stored revisions of a file as the window sees them: each step compares the next pair.
class RevisionsInFiles : public DiffBrowser {
 public:
  // The base gets empty names and no files; Compare(0) then loads the first pair, revisions 0 and
  // 1.
  RevisionsInFiles(Host& host, std::vector<std::string> files)
      : DiffBrowser("", "", nullptr, {}), host_(host), revisions_(std::move(files)) {
    Compare(0);
  }
  bool StepsRevisions() const override { return true; }
  // A next pair exists only while at_ + 2 < size: with three files, at_ 0 moves to 1, and at_ 1
  // stops.
  bool NextRevision() override { return at_ + 2 < revisions_.size() && Compare(at_ + 1); }
  bool PreviousRevision() override { return at_ > 0 && Compare(at_ - 1); }

 private:
  // Blanks are ignored, so a pair that differs only in spaces shows no changes. A failed
  // comparison reloads with an empty change list. Labels count from 1.1: at 1 compares files 1 and
  // 2 as 1.2 and 1.3. It always returns true, so stepping fails only at either end.
  bool Compare(size_t at) {
    DiffRequest request;
    request.file1 = revisions_[at];
    request.file2 = revisions_[at + 1];
    request.options.ignoreSpaces = true;
    std::vector<ChangeRecord> changes;
    std::unique_ptr<FilePair> files = CompareForWindow(host_, request, changes);
    if (!files) changes.clear();
    at_ = at;
    const std::string one = "1." + std::to_string(at + 1), two = "1." + std::to_string(at + 2);
    Reload(one, two, std::move(files), std::move(changes));
    SetTitle("Diff versions " + one + " " + two);
    return true;
  }

  Host& host_;
  std::vector<std::string> revisions_;
  size_t at_ = 0;
};

TEST_F(DiffWindowTest, RevisionButtonsMoveBothSidesAndTheTitle) {
  // 1.2 and 1.3 differ only in blanks.
  DiffWindow window(host, std::make_unique<RevisionsInFiles>(
                              host, std::vector<std::string>{Write("1", "a\nb\n"), Write("2", "a\nB\n"),
                                                             Write("3", "a \nB\n")}));
  ASSERT_NE(window.NextRevisionButton(), nullptr);
  EXPECT_EQ(window.windowTitle(), "Diff versions 1.1 1.2");
  EXPECT_EQ(window.Heading(0).toStdString(), "1.1: " + FormatText(52, 1, 2));

  QTest::mouseClick(window.NextRevisionButton(), Qt::LeftButton);
  EXPECT_EQ(window.windowTitle(), "Diff versions 1.2 1.3");
  // A pair with no changes shows message 4052 in the panel and leaves both sides empty.
  EXPECT_EQ(window.Panel().toStdString(), Text(4052));
  EXPECT_EQ(window.Heading(0), "");
  EXPECT_EQ(window.Lines(0)->count(), 0);
  EXPECT_EQ(window.Lines(1)->count(), 0);
  // Stepping through the changes of an identical pair goes nowhere and says so.
  QTest::mouseClick(window.NextButton(), Qt::LeftButton);
  EXPECT_EQ(host.Messages().back(), Text(4022));

  QTest::mouseClick(window.PreviousRevisionButton(), Qt::LeftButton);
  EXPECT_EQ(window.windowTitle(), "Diff versions 1.1 1.2");
  EXPECT_EQ(window.Panel(), "Diff. 1 de 1");
  EXPECT_EQ(Texts(window.Lines(1)), (QStringList{"[   1]  a", "[   2]  B"}));
}

TEST_F(DiffWindowTest, SidesScrollTogetherUpToTheShorterOnesEnd) {
  auto lines = [](const char* word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += word + std::to_string(i) + "\n";
    return text;
  };
  // 30 lines against 150, so the left side reaches its end long before the right one.
  DiffWindow window(host, OpenDiffBrowser(host, Request(lines("old ", 30), lines("new ", 150))));
  window.resize(800, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QScrollBar* left = window.Lines(0)->verticalScrollBar();
  QScrollBar* right = window.Lines(1)->verticalScrollBar();
  ASSERT_GT(left->maximum(), 5);
  ASSERT_GT(right->maximum(), left->maximum() + 30);
  // Scrolling the right side past the left side's end leaves the left side held at its own
  // maximum.
  right->setValue(left->maximum() + 20);
  EXPECT_EQ(left->value(), left->maximum());
  EXPECT_EQ(right->value(), left->maximum() + 20);
  // Below both maxima the sides follow each other exactly.
  left->setValue(3);
  EXPECT_EQ(right->value(), 3);
}

TEST_F(DiffWindowTest, MergeTakesOneChangeAndLeavesTheOther) {
  QMdiArea area;
  QtMdi mdi(&area);
  std::string opened;
  // The callback records which file the window asks to open when the merge is finished.
  MergeWindow* window = OpenMergeWindow(mdi, host, StartMerge(host, Request(kOne, kTwo)),
                                        [&](const std::string& name) { opened = name; });
  ASSERT_EQ(area.subWindowList().size(), 1);
  // A child like the editor windows: in the window list, under the browser's title.
  ASSERT_EQ(mdi.Children().size(), 1u);
  EXPECT_EQ(mdi.Title(mdi.Children()[0]), window->Browser().Title());
  EXPECT_EQ(mdi.Active(), mdi.Children()[0]);
  auto struck = [](QListWidget* list) {
    std::vector<bool> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->font().strikeOut());
    return out;
  };
  // Changes start accepted: the old line on the left is struck out and the new one kept.
  EXPECT_EQ(window->Decision(), "Accepted");
  EXPECT_EQ(struck(window->Lines(0)), (std::vector<bool>{false, true}));
  EXPECT_EQ(struck(window->Lines(1)), (std::vector<bool>{false, false}));
  // Reject the changed call, accept the added lines.
  QTest::mouseClick(window->RejectButton(), Qt::LeftButton);
  EXPECT_EQ(window->Panel(), "Diff. 2 de 2");
  QTest::mouseClick(window->PreviousButton(), Qt::LeftButton);
  EXPECT_EQ(window->Decision(), "Rejected");
  // After rejection the strike-out moves to the new line on the right.
  EXPECT_EQ(struck(window->Lines(0)), (std::vector<bool>{false, false}));
  EXPECT_EQ(struck(window->Lines(1)), (std::vector<bool>{false, true}));
  QTest::mouseClick(window->NextButton(), Qt::LeftButton);
  QTest::mouseClick(window->AcceptButton(), Qt::LeftButton);
  EXPECT_EQ(window->Decision(), "Accepted");

  // Finish asks where the result goes, writes it, opens it and closes the window.
  host.files = {(dir / "merged.c").string()};
  QTest::mouseClick(window->FinishButton(), Qt::LeftButton);
  // The result keeps the old call from kOne, since that change was rejected, and the two added
  // lines from kTwo.
  EXPECT_EQ(Read("merged.c"),
            "#include <stdio.h>\nint main(void)\n{\n  puts(\"hi\");\n}\nint x;\nint y;\n");
  EXPECT_EQ(opened, (dir / "merged.c").string());
  EXPECT_EQ(host.status, "Merge finished");
  // The window is deleted later, so pending deferred deletions run before the area and QtMdi are
  // checked for no children.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area.subWindowList().empty());
  EXPECT_TRUE(mdi.Children().empty());
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(DiffWindowTest, DirectoryListsOpenABrowserOnADoubleClick) {
  fs::create_directories(dir / "d1");
  fs::create_directories(dir / "d2");
  Write("d1/a.c", kOne);
  Write("d2/a.c", kTwo);
  Write("d2/b.c", "");
  DiffRequest request;
  request.file1 = (dir / "d1").string();
  request.file2 = (dir / "d2").string();
  DirectoryComparison found;
  // The test needs CompareDirectories to return 1 before a listing is built.
  ASSERT_EQ(CompareDirectories(host, request, found), 1);

  QMdiArea area;
  QtMdi mdi(&area);
  std::vector<std::string> opened;
  ListWindow* list = OpenDirectoryWindow(mdi, host, std::make_unique<DirectoryListing>(request, found),
                                         [&](const std::string& name) { opened.push_back(name); });
  area.resize(900, 600);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  EXPECT_EQ(list->windowTitle(), "Differences between two directories");
  // Column 1 lists files only in the second directory, and column 2 lists the files that differ.
  ASSERT_EQ(list->ColumnCount(), 3);
  EXPECT_EQ(list->Heading(1).toStdString(), "Only in " + request.file2);
  EXPECT_EQ(Texts(list->List(1)), QStringList{"b.c"});
  EXPECT_EQ(Texts(list->List(2)), QStringList{"a.c  (different)"});

  // A double click is a click and then a second press, so the view receives both, as from a mouse.
  auto doubleClick = [](QListWidget* view, int row) {
    QRect place = view->visualItemRect(view->item(row));
    // A double click is a click and then the second press.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, place.center());
  };
  // Double-clicking a file that differs opens a diff browser as a second, active child at its
  // first change.
  doubleClick(list->List(2), 0);
  ASSERT_EQ(area.subWindowList().size(), 2);
  EXPECT_EQ(mdi.Children().size(), 2u);
  auto* browser = qobject_cast<DiffWindow*>(area.activeSubWindow()->widget());
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->Panel(), "Diff. 1 de 2");
  // A file on one side only has nothing to compare, so its path goes to the open callback instead.
  doubleClick(list->List(1), 0);
  EXPECT_EQ(opened, std::vector<std::string>{(dir / "d2" / "b.c").string()});
}

}  // namespace
}  // namespace mirel
