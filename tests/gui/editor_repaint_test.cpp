// The editor window repaints only what an action changed: the row a character was typed on, the
// caret's cells when it moves along its line, the uncovered row when the text moves by one.
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QTest>

#include "editor/view_motion.h"
#include "gui/editor_window.h"
#include "gui_test_app.h"
#include "ide_run.h"

namespace mirel {
namespace {

// Collects the regions of the paint events a widget receives.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(EditorRepaint, AnActionRepaintsOnlyWhatItChanged) {
  TestApp();
  IdeRun run("repaint");
  IdeFrame& ide = run.Start(run.File("lines.c", NumberedLines(200)));
  ide.Frame().resize(760, 520);
  auto* editor = ide.Frame().findChild<EditorWindow*>();
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  QApplication::processEvents();
  View& view = *editor->GetView();
  const int rowHeight = view.metrics.lineHeight;
  ASSERT_GT(view.metrics.rows, 4);

  // Rows first to last across the text, and the cells either side of the caret on a row.
  auto rows = [&](int first, int last) {
    return QRegion(0, first * rowHeight, view.clientWidth, (last - first + 1) * rowHeight);
  };
  auto caretCells = [&](int row) {
    const Rect caret = CaretRect(ide.GetSession().GetEditor(), view);
    return QRegion(caret.left - view.metrics.charWidth, row * rowHeight, 3 * view.metrics.charWidth, rowHeight);
  };
  struct Case {
    const char* action;
    std::function<void()> prepare, act;
    std::function<QRegion()> allowed;  // where painting may happen after the action
  };
  const Case cases[] = {
      {"a typed character", [&] { QTest::keyClick(editor, Qt::Key_Down); },
       [&] { QTest::keyClicks(editor, "x"); }, [&] { return rows(1, 1); }},
      {"the caret along its line", [] {}, [&] { QTest::keyClick(editor, Qt::Key_Right); },
       [&] { return caretCells(1); }},
      // The uncovered bottom row down to the window's edge, and the caret's image, which moved
      // up a row with the text.
      {"the caret off the last row",
       [&] { for (int i = 1; i < view.metrics.rows - 1; ++i) QTest::keyClick(editor, Qt::Key_Down); },
       [&] { QTest::keyClick(editor, Qt::Key_Down); },
       [&] { return rows(view.metrics.rows - 1, view.LastRow()) + caretCells(view.metrics.rows - 2); }},
  };
  for (const Case& c : cases) {
    c.prepare();
    QApplication::processEvents();
    PaintRecorder recorder(editor);
    c.act();
    QApplication::processEvents();
    SCOPED_TRACE(c.action);
    // The scroll bar is a widget of its own: only the text's part of the window counts.
    const QRegion painted = recorder.painted & QRect(0, 0, view.clientWidth, editor->height());
    EXPECT_FALSE(painted.isEmpty());
    const QRect outside = (painted - c.allowed()).boundingRect();
    EXPECT_TRUE(outside.isEmpty()) << "painted outside at " << outside.x() << "," << outside.y() << " "
                                   << outside.width() << "x" << outside.height();
  }
  EXPECT_EQ(view.TopLineNumber(), 1);
  EXPECT_EQ(view.doc->Lines()[1], "xline 1");
}

}  // namespace
}  // namespace mirel
