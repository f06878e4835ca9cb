/*
 * A log of lines in a fixed font above a sunken status label. Each line is coloured by the
 * severity the diagnostics format finds in it. A double click reports its row through onActivate,
 * and the context menu saves every line to a chosen file.
 */
#include "gui/output_window.h"

#include <QColor>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QVBoxLayout>

#include "project/diagnostics_format.h"

namespace mirel {

OutputWindow::OutputWindow(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  list_ = new QListWidget(this);
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  status_ = new QLabel(this);
  status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  status_->setObjectName("status");
  layout->addWidget(list_);
  layout->addWidget(status_);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (onActivate) onActivate(list_->row(item));
  });
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction("Save to file", this, &OutputWindow::SaveToFile);
    menu.exec(list_->mapToGlobal(at));
  });
}

void OutputWindow::SetStatus(const QString& text) { status_->setText(text); }
QString OutputWindow::Status() const { return status_->text(); }
// Errors are drawn dark red and warnings brown. The list then scrolls so the newest line is
// visible.
void OutputWindow::AddLine(const QString& line) {
  list_->addItem(line);
  switch (SeverityOf(line.toLocal8Bit().toStdString())) {
    case Severity::Error: list_->item(list_->count() - 1)->setForeground(QColor(0xC0, 0, 0)); break;
    case Severity::Warning: list_->item(list_->count() - 1)->setForeground(QColor(0x90, 0x60, 0)); break;
    case Severity::Plain: break;
  }
  list_->scrollToBottom();
}
void OutputWindow::Clear() { list_->clear(); }

QStringList OutputWindow::Lines() const {
  QStringList out;
  for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
  return out;
}

int OutputWindow::Selected() const { return list_->currentRow(); }

// A row with no item still becomes the current row but causes no scrolling.
void OutputWindow::Select(int row) {
  list_->setCurrentRow(row);
  if (QListWidgetItem* item = list_->item(row)) list_->scrollToItem(item);
}

int OutputWindow::TextWidth(const QString& text) const { return list_->fontMetrics().horizontalAdvance(text); }

// The scroll bar's width is subtracted whether or not a scroll bar is shown.
int OutputWindow::AvailableWidth() const {
  return list_->viewport()->width() - list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// A cancelled dialog returns an empty name and nothing is written. Each line ends in CR LF. After
// a failed open or write nothing more is written, and the file's error is shown.
void OutputWindow::SaveToFile() {
  QString name = QFileDialog::getSaveFileName(this, "Save to file");
  if (name.isEmpty()) return;
  QFile file(name);
  bool ok = file.open(QIODevice::WriteOnly);
  for (const auto& line : Lines())
    if (ok) ok = file.write((line + "\r\n").toLocal8Bit()) >= 0;
  if (!ok) QMessageBox::critical(this, "Error", file.errorString());
}

}  // namespace mirel
