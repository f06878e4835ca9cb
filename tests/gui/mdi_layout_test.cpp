// Where document windows go: new ones inside the area, a cascade that leaves each window its
// size, and the console window of a running program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <chrono>
#include <set>
#include <thread>

#include "gui/console_window.h"
#include "gui/qt_mdi.h"
#include "gui_test_app.h"

namespace mirel {
namespace {

TEST(MdiLayout, NewWindowsStayInsideTheAreaAndCascadeKeepsTheirSize) {
  TestApp();
  QMdiArea area;
  area.resize(800, 600);
  area.show();
  QApplication::processEvents();
  QtMdi mdi(&area);
  const QRect inside = area.viewport()->rect();
  for (int k = 0; k < 12; ++k) mdi.CreateChild("w" + std::to_string(k));
  // A child's whole frame rectangle must fit inside the viewport, not only its corner.
  for (QMdiSubWindow* w : area.subWindowList())
    EXPECT_TRUE(inside.contains(w->geometry())) << w->windowTitle().toStdString();

  // After Cascade each window keeps at least half the viewport's width and height and still lies
  // inside it. More than one distinct top edge shows the windows are stepped.
  mdi.Cascade();
  QApplication::processEvents();
  std::set<int> tops;
  for (QMdiSubWindow* w : area.subWindowList()) {
    EXPECT_GE(w->height(), inside.height() / 2) << w->windowTitle().toStdString();
    EXPECT_GE(w->width(), inside.width() / 2);
    EXPECT_TRUE(inside.contains(w->geometry()));
    tops.insert(w->y());
  }
  EXPECT_GT(tops.size(), 1u);  // stepped, not stacked
}

TEST(ConsoleWindow, ShowsOutputTakesTypedLinesAndSaysHowTheProgramEnded) {
  TestApp();
  ConsoleWindow window("prog.exe");
  window.show();
  // The script prints hello, waits for one line, echoes it back and exits with code 2.
  ASSERT_TRUE(window.Start({"sh", "-c", "echo hello; read name; echo \"bye $name\"; exit 2"}, ""));
  auto* input = window.findChild<QLineEdit*>();
  ASSERT_NE(input, nullptr);
  // Poll moves the program's output into the window. Each wait is capped at 500 × 10 ms, about
  // five seconds.
  for (int i = 0; i < 500 && !window.Text().contains("hello"); ++i) {
    window.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  QTest::keyClicks(input, "you");
  QTest::keyClick(input, Qt::Key_Return);
  for (int i = 0; i < 500 && window.Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The typed line is echoed into the text, the last line reports exit code 2, and input is
  // switched off once the program has ended.
  EXPECT_EQ(window.Text(), "hello\nyou\nbye you\n--- Program ended with code 2 ---\n");
  EXPECT_FALSE(input->isEnabled());
}

}  // namespace
}  // namespace mirel
