#pragma once
// The "Analysis of %s" window: a bar per function for the measure chosen in its menu, the text
// of the bar under the pointer, and the list of functions. A click on a bar or a list entry
// opens the function's detail form through the core.
#include <QWidget>
#include <memory>

#include "language/metrics_chart.h"

class QLabel;
class QListWidget;
class QMenuBar;

namespace mirel {

class ChartBars : public QWidget {
  Q_OBJECT
 public:
  ChartBars(MetricsChart& chart, QWidget* parent);
  // The bar under x, or -1.
  int BarAt(int x) const;

 signals:
  void Pointed(int index);
  void Clicked(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  MetricsChart& chart_;
};

class ChartWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ChartWindow(std::shared_ptr<MetricsChart> chart, QWidget* parent = nullptr);

  MetricsChart& Chart() { return *chart_; }
  ChartBars* Bars() const { return bars_; }
  QListWidget* Functions() const { return list_; }
  QMenuBar* Menu() const { return menu_; }
  // The line under the chart: the bar under the pointer, else the hint.
  QString StatusLine() const;
  void Show(ChartSeries series);

 private:
  void Point(int index);

  std::shared_ptr<MetricsChart> chart_;
  QMenuBar* menu_;
  ChartBars* bars_;
  QLabel* listTitle_;
  QListWidget* list_;
  QLabel* status_;
};

// Puts a chart window up as a child of the MDI area (what AnalysisContext::showChart does in the
// IDE); the window keeps the chart.
class QtMdi;

ChartWindow* OpenChartWindow(QtMdi& mdi, std::shared_ptr<MetricsChart> chart);

}  // namespace mirel
