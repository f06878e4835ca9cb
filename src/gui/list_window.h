#pragma once
// A window of one or more titled lists of lines, side by side. What the lines mean is the
// caller's: a double click (or Enter) on a line reports which list and which row it was.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;

namespace mirel {

struct ListColumn {
  std::string heading;
  std::vector<std::string> rows;
};

class ListWindow : public QWidget {
  Q_OBJECT
 public:
  ListWindow(const std::string& title, const std::vector<ListColumn>& columns,
             QWidget* parent = nullptr);

  int ColumnCount() const { return static_cast<int>(lists_.size()); }
  QString Heading(int column) const;
  QListWidget* List(int column) const { return lists_[column]; }
  // Puts new rows into a column, keeping its heading.
  void SetRows(int column, const std::vector<std::string>& rows);

  // Called with the column and the row when a line is activated.
  std::function<void(int column, int row)> onActivate;

 private:
  std::vector<QLabel*> headings_;
  std::vector<QListWidget*> lists_;
};

}  // namespace mirel
