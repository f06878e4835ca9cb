/*
 * Tests the main frame and its host without the IDE core. The host routes status text to the
 * frame's output window and holds posted calls until the event loop runs. The editor font has
 * equal advances for narrow and wide letters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "gui/main_frame.h"
#include "gui/output_window.h"
#include "gui/qt_canvas.h"
#include "gui/qt_host.h"
#include "gui_test_app.h"

namespace mirel {
namespace {

QApplication& App() { return TestApp(); }

TEST(Frame, StatusLineAndOutputLines) {
  App();
  MainFrame frame;
  QtHost host;
  host.SetFrame(&frame);
  host.SetOutput(frame.Output());
  frame.show();
  EXPECT_EQ(frame.windowTitle(), "mirel");
  host.SetStatus("12:3");
  EXPECT_EQ(frame.Output()->Status(), "12:3");
  frame.Output()->AddLine("Error prog.c: 3  syntax error");
  EXPECT_EQ(frame.Output()->Lines().size(), 1);
}

TEST(Frame, PostedCallsRunOnTheEventLoop) {
  App();
  QtHost host;
  int runs = 0;
  // Post only queues the call: it runs at the next processEvents, not at once.
  host.Post([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
}

TEST(Canvas, EditorFontIsFixedPitch) {
  App();
  QFont font = EditorFont("Courier New", 10, false);
  FontMetrics m = MeasureFont(font);
  EXPECT_GT(m.averageCharWidth, 3);
  EXPECT_GT(m.charHeight, 6);
  EXPECT_EQ(QFontMetrics(font).horizontalAdvance("iiii"), QFontMetrics(font).horizontalAdvance("MMMM"));
}

}  // namespace
}  // namespace mirel
