#pragma once
// The console window: a running program's output as it comes, a line to type its input into,
// and the way it ended. Closing the window ends a program that still runs.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "ide/console_run.h"

class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace mirel {

class ConsoleWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ConsoleWindow(const std::string& title, QWidget* parent = nullptr);
  // False when the program could not be started (the window then says why).
  bool Start(const std::vector<std::string>& argv, const std::string& dir);
  QString Text() const;
  // Reads the program's output now (the timer does it too); true while it runs.
  bool Poll();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Append(const std::string& text);
  void SendTyped();

  ConsoleRun run_;
  QPlainTextEdit* text_;
  QLineEdit* input_;
  QTimer* timer_;
};

}  // namespace mirel
