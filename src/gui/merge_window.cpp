#include "gui/merge_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>

namespace mirel {

MergeWindow::MergeWindow(Host& host, std::unique_ptr<DiffMerge> merge,
                         std::function<void(const std::string&)> openResult, QWidget* parent)
    : DiffWindow(host, std::move(merge), parent),
      merge_(static_cast<DiffMerge*>(&Browser())),
      openResult_(std::move(openResult)) {
  decision_ = new QLabel(this);
  accept_ = new QPushButton("&Accept", this);
  reject_ = new QPushButton("&Reject", this);
  finish_ = new QPushButton("&Finish", this);
  bar_->insertWidget(1, decision_);
  bar_->addSpacing(12);
  bar_->addWidget(accept_);
  bar_->addWidget(reject_);
  bar_->addSpacing(12);
  bar_->addWidget(finish_);
  connect(accept_, &QPushButton::clicked, this, [this] {
    merge_->AcceptCurrent();
    Refresh();
  });
  connect(reject_, &QPushButton::clicked, this, [this] {
    merge_->RejectCurrent();
    Refresh();
  });
  connect(finish_, &QPushButton::clicked, this, [this] {
    if (!merge_->FinishAsking(host_, openResult_)) return;
    // The merge is over: its window goes, with the MDI frame around it when there is one.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
  });
  MergeWindow::Refresh();
}

QString MergeWindow::Decision() const { return decision_->text(); }

void MergeWindow::Refresh() {
  DiffWindow::Refresh();
  decision_->setText(QString::fromLocal8Bit(merge_->Decision().c_str()));
  // The lines the decision leaves out are struck through: file 2's when the change is rejected,
  // file 1's when it is accepted.
  const bool rejected = merge_->Change().rejected;
  const int dropped = rejected ? 1 : 0;
  const int context = (rejected ? merge_->Side2() : merge_->Side1()).context;
  QListWidget* list = Lines(dropped);
  for (int i = context; i < list->count(); ++i) {
    QFont font = list->item(i)->font();
    font.setStrikeOut(true);
    list->item(i)->setFont(font);
    list->item(i)->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  }
}

}  // namespace mirel
