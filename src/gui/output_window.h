#pragma once
// The output window along the bottom of the frame: a list of lines (build diagnostics, tool
// output) and the status line under it.
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;

namespace mirel {

class OutputWindow : public QWidget {
  Q_OBJECT
 public:
  explicit OutputWindow(QWidget* parent = nullptr);

  void SetStatus(const QString& text);
  QString Status() const;
  void AddLine(const QString& line);
  void Clear();
  QStringList Lines() const;
  int Selected() const;
  void Select(int row);
  // Width of a text in the list's font, and the list's width less a scroll bar, in pixels.
  int TextWidth(const QString& text) const;
  int AvailableWidth() const;
  // Called with the row index when a line is double-clicked (a diagnostic jumps to its source).
  std::function<void(int)> onActivate;

 private:
  void SaveToFile();
  QListWidget* list_;
  QLabel* status_;
};

}  // namespace mirel
