#include "gui/main_frame.h"

#include <QDockWidget>
#include <QMdiArea>

#include "gui/files_bar.h"
#include "gui/output_window.h"

namespace mirel {

MainFrame::MainFrame(QWidget* parent) : QMainWindow(parent) {
  setObjectName("clMDIFrame");
  setWindowTitle("mirel");
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName("MDIClient");
  setCentralWidget(mdi_);
  output_ = new OutputWindow(this);
  auto* dock = new QDockWidget(this);
  dock->setObjectName("output");
  dock->setTitleBarWidget(new QWidget(dock));
  dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock->setWidget(output_);
  addDockWidget(Qt::BottomDockWidgetArea, dock);
  files_ = new FilesBar(this);
  addToolBar(Qt::TopToolBarArea, files_);
  files_->hide();
  resize(900, 650);
  resizeDocks({dock}, {140}, Qt::Vertical);
}

}  // namespace mirel
