#pragma once
// The "Mirel Binary editor" MDI child: shows the rows of a BinaryView and turns keys and its
// menu into the view's operations. The file is read a page at a time, whatever its size.
#include <QWidget>
#include <memory>

#include "binedit/binary_view.h"

class QListWidget;
class QScrollBar;

namespace mirel {

class BinaryWindow : public QWidget {
  Q_OBJECT
 public:
  BinaryWindow(Host& host, QWidget* parent = nullptr);
  bool Open(const std::string& name);
  BinaryView& View() { return view_; }
  // Rebuilds the rows from the view and shows the status line.
  void Refresh();
  QStringList RowTexts() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Changed bytes are not lost by closing: the user saves, drops them or keeps the window.
  void closeEvent(QCloseEvent* event) override;

 private:
  Host& host_;
  BinaryView view_;
  QListWidget* rows_;
  QScrollBar* bar_;
  std::string lastSearch_;
};

}  // namespace mirel
