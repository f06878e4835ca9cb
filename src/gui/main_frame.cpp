/*
 * Builds the main window: an MDI area as the central widget, the output window in a bottom dock,
 * and the files bar as a top toolbar that starts hidden. The dock has an empty title bar and no
 * features, so it cannot be moved, floated or closed. It also sets the application icon and a
 * first size and place.
 */
#include "gui/main_frame.h"

#include <algorithm>

#include <QDockWidget>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "gui/files_bar.h"
#include "gui/output_window.h"

namespace mirel {

namespace {

// The program's own icon, drawn rather than shipped: an editor page with a green "M".
QIcon ProgramIcon() {
  // The pen width is size/16. For example, at 16 px the edge is 1, the border is inset by 1, and
  // the M runs between 4 and 12 on both axes.
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal edge = size / 16.0;
    p.setPen(QPen(QColor(0x20, 0x30, 0x50), edge));
    p.setBrush(QColor(0xF4, 0xF6, 0xFA));
    p.drawRoundedRect(QRectF(edge, edge, size - 2 * edge, size - 2 * edge), 2 * edge, 2 * edge);
    p.setPen(QPen(QColor(0x1E, 0x80, 0x3C), 2.2 * edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal l = 4 * edge, r = size - 4 * edge, t = 4 * edge, b = size - 4 * edge;
    p.drawPolyline(QPolygonF({{l, b}, {l, t}, {size / 2.0, size / 2.0}, {r, t}, {r, b}}));
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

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
  QGuiApplication::setWindowIcon(ProgramIcon());
  // A first start (no place remembered) takes most of the screen, centred on it.
  QRect screen(0, 0, 1024, 768);
  if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->availableGeometry();
  // For example, an available area of 1920 by 1040 gives 1728 by 936, placed 96 right and 52 down
  // from its top-left corner.
  const QSize size(screen.width() * 9 / 10, screen.height() * 9 / 10);
  setGeometry(QRect(screen.topLeft() + QPoint((screen.width() - size.width()) / 2,
                                               (screen.height() - size.height()) / 2), size));
  // The output dock gets a fifth of the frame's height but at least 140. For 936 that is 187.
  resizeDocks({dock}, {std::max(140, size.height() / 5)}, Qt::Vertical);
}

}  // namespace mirel
