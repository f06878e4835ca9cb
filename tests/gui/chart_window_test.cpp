/*
 * Tests the metrics chart window. It is built from a chart of two functions whose metrics rank
 * them in opposite orders. The tests check the title, the function list and the status line as the
 * pointer moves over a bar. They also check that switching the metric from the menu changes the
 * value shown, and that a click on a bar or activating a list item opens that function's detail
 * form through the scripted host. A last test opens the window through QtMdi as a listed MDI
 * child.
 */
#include "gui/chart_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

#include "gui/qt_mdi.h"
#include "gui_test_app.h"
#include "language/metrics_analysis.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

// Lengths of 40 and 10 against control operator counts of 2 and 5, so the value shown for "small"
// tells which metric the chart is using.
std::shared_ptr<MetricsChart> TwoFunctions(Host& host) {
  FunctionMetrics big, small;
  big.name = "big";
  big.length = 40;
  big.controlOperators = 2;
  small.name = "small";
  small.length = 10;
  small.controlOperators = 5;
  return MakeMetricsChart(host, "/src/prog.c", {{"big", big}, {"small", small}});
}

TEST(ChartWindow, PointerTextMenuAndClick) {
  TestApp();
  ScriptedHost host;
  ChartWindow window(TwoFunctions(host));
  window.resize(500, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle(), "Analysis of /src/prog.c");
  EXPECT_EQ(window.Functions()->count(), 2);
  EXPECT_EQ(window.StatusLine(), "Click in a line for further information");

  ChartBars* bars = window.Bars();
  // With two bars sharing the width, three quarters across lies over the second bar, "small".
  QPoint second(bars->width() * 3 / 4, bars->height() / 2);
  QTest::mouseMove(bars, second);
  EXPECT_EQ(window.StatusLine(), "small: 10");

  QList<QAction*> actions = window.Menu()->actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[3]->text(), "Cyclomatic complexity");
  // The fourth action switches the bars to cyclomatic complexity.
  actions[3]->trigger();
  // Moves by one pixel so a fresh move event reaches the bars and the status text is rebuilt under
  // the new metric.
  QTest::mouseMove(bars, second + QPoint(1, 0));
  EXPECT_EQ(window.StatusLine(), "small: 5");

  // A click on the first bar opens its detail form.
  std::string shown;
  // The scripted form answers in place of a dialog: it records the function named in the detail
  // form and returns kIdOk to close it.
  host.forms.push_back([&](Form& f) {
    shown = f.Value(kDetailName);
    return kIdOk;
  });
  QTest::mouseClick(bars, Qt::LeftButton, {}, QPoint(bars->width() / 4, bars->height() / 2));
  EXPECT_EQ(shown, "big");
}

TEST(ChartWindow, ChoosingAFunctionInTheListOpensItsDetails) {
  TestApp();
  ScriptedHost host;
  ChartWindow window(TwoFunctions(host));
  std::string shown;
  host.forms.push_back([&](Form& f) {
    shown = f.Value(kDetailName);
    return kIdOk;
  });
  // Emitting the signal directly stands in for a double click; row 1 is "small".
  emit window.Functions()->itemActivated(window.Functions()->item(1));
  EXPECT_EQ(shown, "small");
}

TEST(ChartWindow, OpensAsAnMdiChild) {
  TestApp();
  ScriptedHost host;
  QMdiArea area;
  QtMdi mdi(&area);
  // Must add exactly one sub-window to the area and register it with QtMdi under the chart's
  // title.
  ChartWindow* window = OpenChartWindow(mdi, TwoFunctions(host));
  ASSERT_EQ(area.subWindowList().size(), 1);
  EXPECT_EQ(area.subWindowList()[0]->widget(), window);
  EXPECT_EQ(area.subWindowList()[0]->windowTitle(), "Analysis of /src/prog.c");
  // It is listed with the other children.
  ASSERT_EQ(mdi.Children().size(), 1u);
  EXPECT_EQ(mdi.Title(mdi.Children()[0]), "Analysis of /src/prog.c");
}

}  // namespace
}  // namespace mirel
