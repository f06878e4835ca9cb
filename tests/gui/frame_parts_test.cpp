// The frame around the editor windows: the files bar, the frame's place kept for the next run,
// the context menu at the caret, and commands that are not there yet.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <fstream>
#include <iterator>

#include "gui/editor_window.h"
#include "gui/files_bar.h"
#include "gui/output_window.h"
#include "gui_test_app.h"
#include "ide_run.h"

namespace mirel {
namespace {

using Names = std::vector<std::string>;

// The bar lists the documents in the order they were named on the command line. Its pressed button
// is the active document, so after the start it is d.c, the last one opened.
TEST(FilesBar, ListsTheOpenDocumentsFollowsTheActiveOneAndComesBackOnRequest) {
  TestApp();
  IdeRun run("files-bar");
  std::string line;
  // Each path is followed by a blank, so the four paths reach the start as one blank-separated
  // command line.
  for (auto name : {"a.c", "b.c", "c.c", "d.c"}) line += run.File(name, "int x;\n") + " ";
  IdeFrame& ide = run.Start(line);  // more than three files: the bar shows
  FilesBar* bar = ide.Frame().Files();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->Names(), (Names{"a.c", "b.c", "c.c", "d.c"}));
  EXPECT_EQ(bar->Pressed(), "d.c");

  // Index 1 is the second button, b.c, because the bar keeps the order checked above. Triggering
  // it must make b.c both the pressed button and the editor's active document.
  bar->actions()[1]->trigger();  // b.c
  EXPECT_EQ(bar->Pressed(), "b.c");
  EXPECT_EQ(ide.GetSession().GetEditor().Active()->doc->name, run.Path("b.c"));

  ide.Command(1109);  // Close
  // The close runs through the event loop before the bar drops the file, so the count goes from
  // four to three only after events are processed.
  QApplication::processEvents();
  EXPECT_EQ(bar->Names().size(), 3u);

  // The bar's own close handler hides it and also clears filesBarShown in the session state, so
  // the choice outlives the bar.
  bar->onClose();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(ide.GetSession().App().State().filesBarShown);
  // The bar is brought back as a user would: find the &Window menu by its text and trigger &Files
  // bar. A renamed menu or item leaves the bar hidden and fails the last check.
  for (QAction* menu : ide.Frame().menuBar()->actions())
    if (menu->text() == "&Window")
      for (QAction* item : menu->menu()->actions())
        if (item->text() == "&Files bar") item->trigger();
  EXPECT_TRUE(bar->isVisible());
}

TEST(Frame, ItsRectangleMaximisedStateAndFilesBarComeBackAtTheNextStart) {
  TestApp();
  IdeRun run("frame-place");
  IdeFrame* ide = &run.Start("");
  EXPECT_FALSE(ide->Frame().Files()->isVisible());
  ide->Command(1118);  // the files bar, kept as StatusBar
  // processEvents lets the frame take the new rectangle before the close records it.
  ide->Frame().setGeometry(60, 70, 720, 540);
  QApplication::processEvents();
  ide->Frame().close();

  // Start destroys the previous frame and builds a new one from the stored state: the same
  // rectangle, not maximised, with the files bar shown.
  ide = &run.Start("");
  EXPECT_EQ(ide->Frame().geometry(), QRect(60, 70, 720, 540));
  EXPECT_FALSE(ide->Frame().isMaximized());
  EXPECT_TRUE(ide->Frame().Files()->isVisible());
  // Maximising before the close stores the maximised state. The stored restored width stays 720,
  // so maximising does not overwrite the remembered rectangle.
  ide->Frame().showMaximized();
  QApplication::processEvents();
  ide->Frame().close();

  ide = &run.Start("");
  EXPECT_TRUE(ide->Frame().isMaximized());
  EXPECT_EQ(ide->GetSession().App().State().frame.cx, 720);  // the restored size is still known
}

TEST(EditorWindow, TheContextMenuOpensAtTheCaretOnTheButtonsRelease) {
  TestApp();
  IdeRun run("context-menu");
  IdeFrame& ide = run.Start(run.File("m.c", "int main(void)\n{\n  return total;\n}\n"));
  auto* editor = ide.Frame().findChild<EditorWindow*>();
  ASSERT_NE(editor, nullptr);
  const View& view = *editor->GetView();
  const int x = view.metrics.charWidth * 10 + 2, y = view.metrics.lineHeight * 2 + 2;  // on "total"
  QTest::mousePress(editor, Qt::RightButton, {}, QPoint(x, y));
  // The press alone must not open a menu.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  QPoint shownAt;
  QStringList texts;
  // The timer is queued before the release, so it fires while the menu the release opens is up. It
  // records the menu's position and item texts, then closes the menu so the release call can
  // return.
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      shownAt = menu->pos();
      for (QAction* a : menu->actions()) texts << a->text();
      menu->close();
    }
  });
  QTest::mouseRelease(editor, Qt::RightButton, {}, QPoint(x, y));
  // The release first moves the caret to the clicked line. The menu then opens at the caret's
  // screen point, and its first item names the word under it.
  EXPECT_EQ(view.CaretLineNumber(), 2);
  EXPECT_EQ(shownAt, editor->CaretOnScreen());
  EXPECT_EQ(texts.value(0), "Goto definition of total");
  EXPECT_EQ(texts.value(texts.size() - 1), "Properties");
}

TEST(Frame, ACommandThatIsNotBuiltYetSaysSoInTheStatusLine) {
  TestApp();
  IdeRun run("not-built");
  IdeFrame& ide = run.Start(run.File("m.c", "int x;\n"));
  // Menus are found by their text. The status line must name the command as not yet available
  // rather than do nothing.
  for (QAction* menu : ide.Frame().menuBar()->actions())
    if (menu->text() == "&Tools") {
      emit menu->menu()->aboutToShow();  // the core's menu state first, as on opening
      for (QAction* item : menu->menu()->actions())
        if (item->text() == "&Audit") item->trigger();
    }
  EXPECT_EQ(ide.Frame().Output()->Status(), "Audit is not available yet");
}

// FontName, FontHeight and FontStyle of the settings make the editor font.
TEST(Frame, TheEditorFontComesFromTheSettings) {
  TestApp();
  IdeRun run("font");
  run.Start("").Frame().close();
  // The first run writes its defaults to the settings file in the run's directory. The test then
  // rewrites two of those values in place.
  std::ifstream in(run.Path("registry"));
  std::string text((std::istreambuf_iterator<char>(in)), {});
  in.close();
  // Each default must be present exactly as written, or the test stops. The new values are read
  // back below as a pixel size of 20 and a bold font.
  for (auto [from, to] : {std::pair{"FontHeight = -13", "FontHeight = -20"}, {"FontStyle = 0", "FontStyle = 700"}}) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), std::string(from).size(), to);
  }
  std::ofstream(run.Path("registry")) << text;

  IdeFrame& ide = run.Start(run.File("m.c", "int x;\n"));
  auto* editor = ide.Frame().findChild<EditorWindow*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(QFontInfo(editor->font()).pixelSize(), 20);
  EXPECT_TRUE(editor->font().bold());
  // The font stays fixed-pitch, and the core's charHeight equals the widget's font height, so both
  // measure lines alike.
  EXPECT_TRUE(QFontInfo(editor->font()).fixedPitch());
  EXPECT_EQ(ide.GetSession().GetEditor().font.charHeight, QFontMetrics(editor->font()).height());
}

// File > Quit ends the event loop, not only the frame's visibility.
TEST(Frame, QuitEndsTheEventLoop) {
  TestApp();
  IdeRun run("quit");
  IdeFrame& ide = run.Start("");
  QTimer safety;  // only so that a failure cannot hang the tests
  bool rescued = false;
  safety.setSingleShot(true);
  // If Quit fails to end the loop, this timer ends it after ten seconds and sets rescued. A
  // failure then shows as a failed check instead of a hang.
  QObject::connect(&safety, &QTimer::timeout, [&] {
    rescued = true;
    QApplication::quit();
  });
  safety.start(10000);
  // With zero delay the command runs only once exec has started the loop it is meant to end.
  QTimer::singleShot(0, [&] { ide.Command(1106); });
  QApplication::exec();
  EXPECT_FALSE(rescued);
  EXPECT_FALSE(ide.Frame().isVisible());
}

}  // namespace
}  // namespace mirel
