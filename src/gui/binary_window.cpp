/*
 * Shows a BinaryView as rows in a fixed-font list, with a separate vertical scroll bar, and routes
 * keys, the wheel, the scroll bar and a context menu into the view's operations. Handlers act on
 * the view first and then call Refresh. Refresh rebuilds the rows for the current viewport height,
 * resets the bar from the view's offset and passes the view's status to the host. The bar counts
 * rows divided by a scale factor, so very large files still fit its int range. A close is held
 * back while the file has unsaved changes.
 */
#include "gui/binary_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>

#include "binedit/binary_dialogs.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {
// The scroll bar counts rows; huge files are scaled so the range fits an int.
constexpr std::uint64_t kMaxBarSteps = 1u << 30;
}

BinaryWindow::BinaryWindow(Host& host, QWidget* parent) : QWidget(parent), host_(host), view_(host) {
  setWindowTitle(BinaryView::kTitle);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  rows_ = new QListWidget(this);
  rows_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  rows_->setFocusPolicy(Qt::NoFocus);
  rows_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bar_ = new QScrollBar(Qt::Vertical, this);
  layout->addWidget(rows_);
  layout->addWidget(bar_);
  setFocusPolicy(Qt::StrongFocus);
  // The bar value is multiplied back by the scale to get a row. With 16 bytes per row, a 2^34-byte
  // file has 2^30+1 rows and a scale of 2, so the range tops out at 2^29. Value 100 then goes to
  // row 200, byte 3200.
  connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
    std::uint64_t rows = view_.File().Size() / view_.BytesPerRow() + 1;
    std::uint64_t scale = rows / kMaxBarSteps + 1;
    std::uint64_t target = static_cast<std::uint64_t>(value) * scale * view_.BytesPerRow();
    // Comparing rows rather than bytes leaves the view alone when the bar lands on the row already
    // shown, keeping any offset inside that row.
    if (target / view_.BytesPerRow() != view_.Offset() / view_.BytesPerRow()) {
      view_.GoTo(target);
      Refresh();
    }
  });
}

bool BinaryWindow::Open(const std::string& name) {
  if (!view_.Open(name)) return false;
  setWindowTitle(QString("%1 - %2").arg(BinaryView::kTitle, QString::fromLocal8Bit(BaseName(name).c_str())));
  Refresh();
  return true;
}

QStringList BinaryWindow::RowTexts() const {
  QStringList out;
  for (int i = 0; i < rows_->count(); ++i) out << rows_->item(i)->text();
  return out;
}

void BinaryWindow::Refresh() {
  // Rows per page is the viewport height over the item height, at least 1. A 300-pixel viewport
  // with 14-pixel text gives 300/16 = 18 rows.
  int itemHeight = rows_->fontMetrics().height() + 2;
  view_.SetRowsPerPage(std::max(1, rows_->viewport()->height() / itemHeight));
  rows_->clear();
  for (const auto& r : view_.Rows()) rows_->addItem(QString::fromLatin1(r.Text().c_str()));
  std::uint64_t rows = view_.File().Size() / view_.BytesPerRow() + 1;
  std::uint64_t scale = rows / kMaxBarSteps + 1;
  // Blocking keeps setValue from firing valueChanged. That would call GoTo with a row truncated by
  // the scale and re-enter Refresh.
  QSignalBlocker block(bar_);
  bar_->setRange(0, static_cast<int>(rows / scale));
  bar_->setPageStep(view_.RowsPerPage());
  bar_->setValue(static_cast<int>(view_.Offset() / view_.BytesPerRow() / scale));
  host_.SetStatus(view_.Status());
}

void BinaryWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Down: view_.ScrollRows(1); break;
    case Qt::Key_Up: view_.ScrollRows(-1); break;
    case Qt::Key_PageDown: view_.ScrollPages(1); break;
    case Qt::Key_PageUp: view_.ScrollPages(-1); break;
    case Qt::Key_Home: view_.GoTo(0); break;
    case Qt::Key_End: view_.GoTo(view_.File().Size()); break;
    case Qt::Key_G: if (event->modifiers() & Qt::ControlModifier) AskGoTo(host_, view_); break;
    case Qt::Key_F: if (event->modifiers() & Qt::ControlModifier) AskSearch(host_, view_, lastSearch_); break;
    case Qt::Key_F3: if (!lastSearch_.empty()) view_.Search(lastSearch_); break;
    case Qt::Key_S: if (event->modifiers() & Qt::ControlModifier) view_.Save(); break;
    // Keys not listed go to QWidget and return without a Refresh. Listed keys always refresh, even
    // G, F or S pressed without Ctrl.
    default: QWidget::keyPressEvent(event); return;
  }
  Refresh();
}

void BinaryWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Refresh();
}

void BinaryWindow::wheelEvent(QWheelEvent* event) {
  // Any upward delta scrolls back three rows; every other delta, zero included, scrolls forward
  // three.
  view_.ScrollRows(event->angleDelta().y() > 0 ? -3 : 3);
  Refresh();
}

void BinaryWindow::closeEvent(QCloseEvent* event) {
  if (view_.File().Modified()) {
    const Answer answer = AskYesNoCancel(host_, FormatText(1209, view_.File().Name().c_str()));
    // Save runs only on Yes. Cancel or a failed save keeps the window open, while No closes it and
    // drops the changes.
    if (answer == Answer::Cancel || (answer == Answer::Yes && !view_.Save())) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

void BinaryWindow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction("Goto...\tCtrl+G", this, [this] { AskGoTo(host_, view_); });
  menu.addAction("Search...\tCtrl+F", this, [this] { AskSearch(host_, view_, lastSearch_); });
  menu.addAction("Data representation...", this, [this] { AskRepresentation(host_, view_); });
  menu.addAction(view_.HexOffsets() ? "Decimal offsets" : "Hexadecimal offsets", this, [this] {
    view_.SetHexOffsets(!view_.HexOffsets());
  });
  menu.addAction("Modify byte...", this, [this] { AskByte(host_, view_); });
  menu.addAction("Change bytes...", this, [this] { AskChangeBytes(host_, view_); });
  menu.addAction("Save\tCtrl+S", this, [this] { view_.Save(); });
  menu.exec(event->globalPos());
  Refresh();
}

}  // namespace mirel
