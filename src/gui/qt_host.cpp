/*
 * Serves the core's host interface with Qt: boxes and choosers modal to the frame, status and
 * output calls passed to the output window, the clipboard, the wait cursor, timers and queued
 * calls. Strings cross in both directions in the local 8-bit encoding. The frame and the output
 * window are guarded pointers set after construction; while no output window is set, output calls
 * do nothing and queries return -1, 0 or an empty list. Timers are children of this object and are
 * kept by id, so starting an id again replaces its timer.
 */
#include "gui/qt_host.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include "gui/form_dialog.h"
#include "gui/output_window.h"
#include "gui/qt_printer.h"

namespace mirel {

namespace {
QString Q(std::string_view s) { return QString::fromLocal8Bit(s.data(), static_cast<int>(s.size())); }
std::string S(const QString& s) { return s.toLocal8Bit().toStdString(); }
}  // namespace

QtHost::QtHost(QObject* parent) : QObject(parent) {}

void QtHost::ShowBox(std::string_view title, std::string_view text, BoxIcon icon) {
  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  switch (icon) {
    case BoxIcon::Information: qicon = QMessageBox::Information; break;
    case BoxIcon::Error: qicon = QMessageBox::Critical; break;
    case BoxIcon::Warning: qicon = QMessageBox::Warning; break;
    case BoxIcon::Question: qicon = QMessageBox::Question; break;
    case BoxIcon::None: break;
  }
  QMessageBox box(qicon, Q(title), Q(text), QMessageBox::Ok, frame_);
  // Raising and activating before exec brings the box in front of other windows before it blocks.
  box.raise();
  box.activateWindow();
  box.exec();
}

Answer QtHost::Ask(std::string_view title, std::string_view text, bool withCancel) {
  auto buttons = QMessageBox::Yes | QMessageBox::No;
  if (withCancel) buttons |= QMessageBox::Cancel;
  QMessageBox box(QMessageBox::Question, Q(title), Q(text), buttons, frame_);
  box.raise();
  box.activateWindow();
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::Cancel: return Answer::Cancel;
    // Any other result, such as the box closed with no button clicked, counts as Cancel when
    // Cancel was offered and as No otherwise.
    default: return withCancel && box.clickedButton() == nullptr ? Answer::Cancel : Answer::No;
  }
}

std::optional<std::string> QtHost::AskText(std::string_view title, std::string_view prompt,
                                           std::string_view initial) {
  bool ok = false;
  QString text = QInputDialog::getText(frame_, Q(title), Q(prompt), QLineEdit::Normal, Q(initial), &ok);
  // Only a cancelled dialog gives nullopt; accepted empty text gives an empty string.
  if (!ok) return std::nullopt;
  return S(text);
}

std::optional<std::string> QtHost::ChooseFile(const FileChoice& choice) {
  QString name = choice.save
      ? QFileDialog::getSaveFileName(frame_, Q(choice.title), Q(choice.directory), Q(choice.filter))
      : QFileDialog::getOpenFileName(frame_, Q(choice.title), Q(choice.directory), Q(choice.filter));
  // The dialogs return an empty name when cancelled.
  if (name.isEmpty()) return std::nullopt;
  return S(name);
}

std::optional<std::string> QtHost::ChooseDirectory(std::string_view title, std::string_view) {
  // The prompt is not used; the title alone labels the dialog.
  QString dir = QFileDialog::getExistingDirectory(frame_, Q(title));
  if (dir.isEmpty()) return std::nullopt;
  return S(dir);
}

std::unique_ptr<Printer> QtHost::OpenPrinter() { return OpenQtPrinter(*this); }

std::unique_ptr<PrintProgress> QtHost::OpenPrintProgress() { return std::make_unique<QtPrintProgress>(frame_); }

std::optional<PrinterFont> QtHost::ChooseFont(const PrinterFont& initial) {
  return ChooseQtPrinterFont(frame_, initial);
}

int QtHost::RunForm(Form& form) {
  FormDialog dialog(form, frame_);
  return dialog.Run();
}

void QtHost::SetStatus(std::string_view text) {
  if (output_) output_->SetStatus(Q(text));
}

void QtHost::OutputClear() {
  if (output_) output_->Clear();
}

void QtHost::OutputAppend(std::string_view line) {
  if (output_) output_->AddLine(Q(line));
}

std::vector<std::string> QtHost::OutputLines() {
  std::vector<std::string> out;
  if (output_)
    for (const QString& l : output_->Lines()) out.push_back(S(l));
  return out;
}

int QtHost::OutputSelected() { return output_ ? output_->Selected() : -1; }

void QtHost::OutputSelect(int line) {
  if (output_) output_->Select(line);
}

int QtHost::OutputTextWidth(std::string_view text) { return output_ ? output_->TextWidth(Q(text)) : 0; }

int QtHost::OutputAvailableWidth() { return output_ ? output_->AvailableWidth() : 0; }

void QtHost::OutputOnDoubleClick(int, std::function<void()> handler) {
  // The command argument and the clicked row are not used; each call replaces the earlier handler,
  // and afterOutputAction runs after the handler on every double click.
  if (output_)
    output_->onActivate = [this, handler = std::move(handler)](int) {
      handler();
      if (afterOutputAction) afterOutputAction();
    };
}

void QtHost::Beep() { QApplication::beep(); }

void QtHost::SetWaitCursor(bool on) {
  // Qt stacks override cursors, so each SetWaitCursor(true) needs its own SetWaitCursor(false) to
  // bring the normal cursor back.
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void QtHost::RestoreFrame() {
  if (frame_ && frame_->isMinimized()) frame_->showNormal();
}

std::string QtHost::ClipboardText() { return S(QApplication::clipboard()->text()); }

void QtHost::SetClipboardText(std::string_view text) { QApplication::clipboard()->setText(Q(text)); }

void QtHost::Post(std::function<void()> call) {
  // A queued invocation runs from the event loop after the current event is handled, never inside
  // Post itself.
  QMetaObject::invokeMethod(this, [call = std::move(call)] { call(); }, Qt::QueuedConnection);
}

void QtHost::StartTimer(int id, int ms, std::function<void()> tick) {
  // Stopping first means reusing an id leaves one timer, not two firing ticks.
  StopTimer(id);
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [tick = std::move(tick)] { tick(); });
  timer->start(ms);
  timers_[id] = timer;
}

void QtHost::StopTimer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // deleteLater lets a timer be stopped from its own tick without deleting the object that is
  // still emitting.
  it->second->deleteLater();
  timers_.erase(it);
}

}  // namespace mirel
