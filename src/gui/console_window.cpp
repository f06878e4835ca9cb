/*
 * Runs a program through ConsoleRun and shows it in a read-only text pane with an input line under
 * it. Start launches the run and starts a timer whose ticks call Poll. Poll drains the run's
 * output into the pane and, once the run has ended, stops the timer, disables input and appends
 * the ending between dashes. A line confirmed with Return is echoed into the pane, then sent to
 * the run. Closing the window stops both the run and the timer.
 */
#include "gui/console_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace mirel {

namespace {
// Often enough that output seems to come as it is written, rarely enough to cost nothing.
constexpr int kPollMs = 40;
}  // namespace

ConsoleWindow::ConsoleWindow(const std::string& title, QWidget* parent) : QWidget(parent) {
  setWindowTitle(QString::fromLocal8Bit(title.c_str()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setFocusPolicy(Qt::ClickFocus);
  input_ = new QLineEdit(this);
  input_->setFont(text_->font());
  input_->setPlaceholderText("Input for the program: type a line and press Return");
  layout->addWidget(text_);
  layout->addWidget(input_);
  setFocusProxy(input_);
  connect(input_, &QLineEdit::returnPressed, this, [this] { SendTyped(); });
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
}

bool ConsoleWindow::Start(const std::vector<std::string>& argv, const std::string& dir) {
  // Output is taken even when the start fails, so the reason it failed shows in the pane.
  const bool started = run_.Start(argv, dir);
  Append(run_.TakeOutput());
  if (!started) {
    input_->setEnabled(false);
    return false;
  }
  timer_->start(kPollMs);
  return true;
}

bool ConsoleWindow::Poll() {
  const bool running = run_.Poll();
  Append(run_.TakeOutput());
  // The timer check lets the ending appear only once, even when Poll is also called by hand after
  // the run ended.
  if (!running && timer_->isActive()) {
    timer_->stop();
    input_->setEnabled(false);
    if (auto ending = run_.Ending()) {
      // The ending starts on a line of its own: a newline goes before it only when the text so far
      // is non-empty and does not already end in one.
      QString tail = text_->toPlainText().endsWith('\n') || text_->toPlainText().isEmpty() ? "" : "\n";
      Append((tail + "--- " + QString::fromStdString(*ending) + " ---\n").toStdString());
    }
  }
  return running;
}

QString ConsoleWindow::Text() const { return text_->toPlainText(); }

void ConsoleWindow::Append(const std::string& text) {
  if (text.empty()) return;
  // The cursor is a copy of the widget's, moved to the end, so new text always goes after
  // everything shown; the view then scrolls to the newest line.
  QTextCursor end = text_->textCursor();
  end.movePosition(QTextCursor::End);
  end.insertText(QString::fromLocal8Bit(text.data(), static_cast<int>(text.size())));
  text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

void ConsoleWindow::SendTyped() {
  const std::string line = input_->text().toLocal8Bit().toStdString();
  input_->clear();
  // The typed line shows where the program's output shows, as a terminal echoes it.
  Append(line + "\n");
  run_.Send(line);
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
  run_.Stop();
  timer_->stop();
  event->accept();
}

}  // namespace mirel
