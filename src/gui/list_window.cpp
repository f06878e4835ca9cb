/*
 * Builds one column per ListColumn, each a heading label above a list widget, laid out left to
 * right. headings_ and lists_ keep the parts of a column at the same index. Activating an item
 * reports that index and the item's row through onActivate.
 */
#include "gui/list_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace mirel {

ListWindow::ListWindow(const std::string& title, const std::vector<ListColumn>& columns,
                       QWidget* parent)
    : QWidget(parent) {
  setWindowTitle(QString::fromLocal8Bit(title.c_str()));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  for (const ListColumn& column : columns) {
    auto* side = new QVBoxLayout;
    auto* heading = new QLabel(QString::fromLocal8Bit(column.heading.c_str()), this);
    auto* list = new QListWidget(this);
    side->addWidget(heading);
    side->addWidget(list);
    layout->addLayout(side);
    // Taken before the push_back below, so it equals this column's position in both vectors.
    const int index = static_cast<int>(lists_.size());
    connect(list, &QListWidget::itemActivated, this, [this, list, index](QListWidgetItem* item) {
      if (onActivate) onActivate(index, list->row(item));
    });
    headings_.push_back(heading);
    lists_.push_back(list);
    SetRows(index, column.rows);
  }
}

QString ListWindow::Heading(int column) const { return headings_[column]->text(); }

// The column must be a valid index. All old rows are replaced.
void ListWindow::SetRows(int column, const std::vector<std::string>& rows) {
  QListWidget* list = lists_[column];
  list->clear();
  for (const std::string& row : rows) list->addItem(QString::fromLocal8Bit(row.c_str()));
}

}  // namespace mirel
