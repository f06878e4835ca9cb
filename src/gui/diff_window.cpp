/*
 * Shows a DiffBrowser's current change in two fixed-font line lists, each under its heading, below
 * a bar with the browser's panel text and the stepping buttons. Each button asks the browser to
 * move and calls Refresh only when the browser reports that it moved. Refresh pulls the title, the
 * panel and both sides back out of the browser. The two lists' vertical scroll bars are linked so
 * they move together.
 */
#include "gui/diff_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mirel {
namespace {

// Lines going out of file 1 and lines coming in from file 2.
const QColor kErasedBackground(255, 214, 214);
const QColor kAddedBackground(214, 245, 214);

}  // namespace

DiffWindow::DiffWindow(Host& host, std::unique_ptr<DiffBrowser> browser, QWidget* parent)
    : QWidget(parent), host_(host), browser_(std::move(browser)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  bar_ = new QHBoxLayout;
  panel_ = new QLabel(this);
  previous_ = new QPushButton("&Previous", this);
  next_ = new QPushButton("&Next", this);
  bar_->addWidget(panel_);
  bar_->addStretch(1);
  bar_->addWidget(previous_);
  bar_->addWidget(next_);
  // The revision buttons exist only for a browser that steps through revisions; otherwise their
  // pointers stay null.
  if (browser_->StepsRevisions()) {
    previousRevision_ = new QPushButton("Rev--", this);
    nextRevision_ = new QPushButton("Rev++", this);
    bar_->addSpacing(12);
    bar_->addWidget(previousRevision_);
    bar_->addWidget(nextRevision_);
    connect(previousRevision_, &QPushButton::clicked, this, [this] {
      if (browser_->PreviousRevision()) Refresh();
    });
    connect(nextRevision_, &QPushButton::clicked, this, [this] {
      if (browser_->NextRevision()) Refresh();
    });
  }
  layout->addLayout(bar_);

  auto* sides = new QHBoxLayout;
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (int side = 0; side < 2; ++side) {
    auto* column = new QVBoxLayout;
    headings_[side] = new QLabel(this);
    lines_[side] = new QListWidget(this);
    lines_[side]->setFont(fixed);
    lines_[side]->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(headings_[side]);
    column->addWidget(lines_[side]);
    sides->addLayout(column);
  }
  layout->addLayout(sides, 1);

  // The two sides scroll together, so that long changes stay face to face.
  // A shorter side stops at its end; the guard keeps that from pulling the longer one back.
  for (int side = 0; side < 2; ++side) {
    QScrollBar* other = lines_[1 - side]->verticalScrollBar();
    connect(lines_[side]->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this, other](int value) {
              // Setting the other bar fires that bar's own valueChanged; the flag stops it from
              // echoing back and pulling this side to the other side's clamped value.
              if (scrolling_) return;
              scrolling_ = true;
              other->setValue(value);
              scrolling_ = false;
            });
  }

  connect(next_, &QPushButton::clicked, this, [this] {
    if (browser_->Next(host_)) Refresh();
  });
  connect(previous_, &QPushButton::clicked, this, [this] {
    if (browser_->Previous(host_)) Refresh();
  });
  // The qualified call runs this class's Refresh, so the window shows the first change as soon as
  // it is built.
  DiffWindow::Refresh();
}

QString DiffWindow::Panel() const { return panel_->text(); }

QString DiffWindow::Heading(int side) const { return headings_[side]->text(); }

void DiffWindow::Refresh() {
  // Stepping through revisions changes what the window compares, and so its title.
  setWindowTitle(QString::fromLocal8Bit(browser_->Title().c_str()));
  panel_->setText(QString::fromLocal8Bit(browser_->Panel().c_str()));
  Fill(0, browser_->Side1());
  Fill(1, browser_->Side2());
}

void DiffWindow::Fill(int side, const BrowserSide& content) {
  headings_[side]->setText(QString::fromLocal8Bit(content.heading.c_str()));
  QListWidget* list = lines_[side];
  list->clear();
  const QColor& changed = side == 0 ? kErasedBackground : kAddedBackground;
  for (std::size_t i = 0; i < content.lines.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromLocal8Bit(content.lines[i].c_str()), list);
    if (static_cast<int>(i) >= content.context) item->setBackground(changed);
  }
}

}  // namespace mirel
