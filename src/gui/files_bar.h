#pragma once
// The files bar (FilesToolbar): a button per open document window, the active one pressed;
// pressing another activates its window. The frame shows it when the core says so.
#include <QToolBar>
#include <functional>
#include <string>
#include <vector>

#include "platform/mdi_client.h"

class QActionGroup;

namespace mirel {

class FilesBar : public QToolBar {
  Q_OBJECT
 public:
  explicit FilesBar(QWidget* parent = nullptr);

  struct Entry {
    ChildId window = 0;
    std::string name;
  };
  // Rebuilt only when the windows, their names or the active one changed.
  void Show(const std::vector<Entry>& entries, ChildId active);
  // The names shown, in order, and the one pressed (for tests and the frame).
  std::vector<std::string> Names() const;
  std::string Pressed() const;

  std::function<void(ChildId)> onChoose;
  // The bar's own close button was pressed.
  std::function<void()> onClose;

 private:
  QActionGroup* group_;
  std::vector<Entry> entries_;
  ChildId active_ = 0;
};

}  // namespace mirel
