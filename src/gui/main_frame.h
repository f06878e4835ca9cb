#pragma once
// The main frame: the MDI area in the middle and the output window along the bottom edge.
#include <QMainWindow>

class QMdiArea;

namespace mirel {

class FilesBar;
class OutputWindow;

class MainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainFrame(QWidget* parent = nullptr);

  QMdiArea* Mdi() const { return mdi_; }
  OutputWindow* Output() const { return output_; }
  FilesBar* Files() const { return files_; }

 private:
  QMdiArea* mdi_;
  OutputWindow* output_;
  FilesBar* files_;
};

}  // namespace mirel
