#pragma once
// The host on Qt: boxes, questions, choosers, clipboard, timers and posted calls.
#include <QObject>
#include <QPointer>
#include <map>

#include "platform/host.h"

class QTimer;
class QWidget;

namespace mirel {

class OutputWindow;

class QtHost : public QObject, public Host {
  Q_OBJECT
 public:
  explicit QtHost(QObject* parent = nullptr);

  // The window boxes are modal to; the output window that shows the status line.
  void SetFrame(QWidget* frame) { frame_ = frame; }
  void SetOutput(OutputWindow* output) { output_ = output; }
  // Runs after a double click in the output window was handled: the frame shows what it did.
  std::function<void()> afterOutputAction;

  void ShowBox(std::string_view title, std::string_view text, BoxIcon icon) override;
  Answer Ask(std::string_view title, std::string_view text, bool withCancel) override;
  std::optional<std::string> AskText(std::string_view title, std::string_view prompt,
                                     std::string_view initial) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  int RunForm(Form& form) override;
  std::unique_ptr<Printer> OpenPrinter() override;
  std::unique_ptr<PrintProgress> OpenPrintProgress() override;
  std::optional<PrinterFont> ChooseFont(const PrinterFont& initial) override;
  std::optional<std::string> ChooseDirectory(std::string_view title, std::string_view prompt) override;
  void SetStatus(std::string_view text) override;
  void OutputClear() override;
  void OutputAppend(std::string_view line) override;
  std::vector<std::string> OutputLines() override;
  int OutputSelected() override;
  void OutputSelect(int line) override;
  int OutputTextWidth(std::string_view text) override;
  int OutputAvailableWidth() override;
  void OutputOnDoubleClick(int command, std::function<void()> handler) override;
  void Beep() override;
  void SetWaitCursor(bool on) override;
  void RestoreFrame() override;
  std::string ClipboardText() override;
  void SetClipboardText(std::string_view text) override;
  void Post(std::function<void()> call) override;
  void StartTimer(int id, int ms, std::function<void()> tick) override;
  void StopTimer(int id) override;

 private:
  QPointer<QWidget> frame_;
  QPointer<OutputWindow> output_;
  std::map<int, QTimer*> timers_;
};

}  // namespace mirel
