/*
 * Paints a MetricsChart as bars and frames it in a window with a series menu, a list of function
 * names and a status line. ChartBars reports the bar under the pointer through Pointed and left
 * clicks through Clicked. ChartWindow turns Pointed into status text, and Clicked or list
 * activation into the chart's openDetail callback. Choosing a series only sets chart_->shown and
 * repaints.
 */
#include "gui/chart_window.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "gui/qt_mdi.h"

namespace mirel {
namespace {
constexpr int kMargin = 4;  // around the bars, and between them
}

ChartBars::ChartBars(MetricsChart& chart, QWidget* parent) : QWidget(parent), chart_(chart) {
  // Mouse tracking makes mouseMoveEvent fire without a pressed button, so the status line follows
  // the pointer.
  setMouseTracking(true);
  setMinimumSize(200, 120);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

int ChartBars::BarAt(int x) const { return chart_.BarAt(x, width()); }

void ChartBars::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto& values = chart_.Values();
  int count = static_cast<int>(values.size());
  if (count == 0) return;
  double largest = chart_.Largest();
  // Each bar gets an equal slice of the width minus kMargin. With width 400 and 10 values, the
  // slice is 40, and bar i starts at 40*i+2 and is 36 wide.
  double slice = static_cast<double>(width()) / count;
  int usable = height() - 2 * kMargin;
  painter.setPen(palette().color(QPalette::Text));
  painter.setBrush(palette().color(QPalette::Highlight));
  for (int i = 0; i < count; ++i) {
    // Heights scale against Largest, so a value equal to it fills the height minus both margins.
    int barHeight = static_cast<int>(usable * values[i] / largest);
    int left = static_cast<int>(i * slice) + kMargin / 2;
    int barWidth = std::max(1, static_cast<int>(slice) - kMargin);
    painter.drawRect(left, height() - kMargin - barHeight, barWidth, barHeight);
  }
  painter.drawLine(0, height() - kMargin, width(), height() - kMargin);
}

void ChartBars::mouseMoveEvent(QMouseEvent* event) {
  emit Pointed(BarAt(event->position().toPoint().x()));
}

void ChartBars::mousePressEvent(QMouseEvent* event) {
  int index = BarAt(event->position().toPoint().x());
  // Only left clicks that land on a bar (index not -1) emit Clicked.
  if (event->button() == Qt::LeftButton && index >= 0) emit Clicked(index);
}

// Leaving reports -1, which Point turns back into the hint.
void ChartBars::leaveEvent(QEvent*) { emit Pointed(-1); }

ChartWindow::ChartWindow(std::shared_ptr<MetricsChart> chart, QWidget* parent)
    : QWidget(parent), chart_(std::move(chart)) {
  setWindowTitle(QString::fromStdString(chart_->title));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  menu_ = new QMenuBar(this);
  // The action group makes the series actions exclusive, so one checked series stays in step with
  // chart_->shown.
  auto* group = new QActionGroup(this);
  for (ChartSeries series : kChartSeries) {
    QAction* action = menu_->addAction(MetricsChart::SeriesTitle(series));
    action->setCheckable(true);
    action->setChecked(series == chart_->shown);
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, series] { Show(series); });
  }
  layout->setMenuBar(menu_);

  auto* middle = new QHBoxLayout;
  bars_ = new ChartBars(*chart_, this);
  middle->addWidget(bars_, 3);
  auto* side = new QVBoxLayout;
  listTitle_ = new QLabel(QString::fromStdString(chart_->ListTitle()), this);
  list_ = new QListWidget(this);
  for (const auto& name : chart_->names) list_->addItem(QString::fromStdString(name));
  side->addWidget(listTitle_);
  side->addWidget(list_);
  middle->addLayout(side, 1);
  layout->addLayout(middle);
  status_ = new QLabel(MetricsChart::Hint(), this);
  layout->addWidget(status_);

  connect(bars_, &ChartBars::Pointed, this, &ChartWindow::Point);
  // With no openDetail set, bar clicks and list activations do nothing.
  auto open = [this](int index) {
    if (chart_->openDetail) chart_->openDetail(index);
  };
  connect(bars_, &ChartBars::Clicked, this, open);
  connect(list_, &QListWidget::itemActivated, this,
          [this, open](QListWidgetItem* item) { open(list_->row(item)); });
}

QString ChartWindow::StatusLine() const { return status_->text(); }

void ChartWindow::Show(ChartSeries series) {
  chart_->shown = series;
  bars_->update();
}

void ChartWindow::Point(int index) {
  status_->setText(index >= 0 ? QString::fromStdString(chart_->PointerText(index))
                              : QString(MetricsChart::Hint()));
}

ChartWindow* OpenChartWindow(QtMdi& mdi, std::shared_ptr<MetricsChart> chart) {
  auto* window = new ChartWindow(std::move(chart));
  mdi.AddWindow(window, QSize(600, 400));
  return window;
}

}  // namespace mirel
