#pragma once
// The seam between the core and a person: message boxes, questions, the status line, the
// clipboard, timers and calls posted to the UI thread. The Qt front end, the console front end
// and the tests' scripted host implement it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/form.h"
#include "platform/printer.h"

namespace mirel {

enum class BoxIcon { None, Information, Error, Warning, Question };
enum class Answer { Yes, No, Cancel };

struct FileChoice {
  std::string title;
  std::string directory;
  std::string filter;      // e.g. "C files (*.c *.h)"
  bool save = false;       // a name for writing rather than an existing file
};

class Host {
 public:
  virtual ~Host() = default;

  // A modal box with one OK button.
  virtual void ShowBox(std::string_view title, std::string_view text, BoxIcon icon) = 0;
  // Yes/No (or Yes/No/Cancel when withCancel) question.
  virtual Answer Ask(std::string_view title, std::string_view text, bool withCancel) = 0;
  // A line of text typed by the user; nothing when cancelled.
  virtual std::optional<std::string> AskText(std::string_view title, std::string_view prompt,
                                             std::string_view initial) = 0;
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;
  // Shows a form modally; the result is the id of the button that closed it, 0 when the form
  // was closed without one.
  virtual int RunForm(Form& form) {
    (void)form;
    return 0;
  }
  // A directory chosen by the user; nothing when cancelled. Hosts without a directory chooser
  // ask for the path as text.
  virtual std::optional<std::string> ChooseDirectory(std::string_view title,
                                                     std::string_view prompt) {
    return AskText(title, prompt, "");
  }

  // The printer print jobs go to: the system's default one, else a PDF file. Null when there is
  // none.
  virtual std::unique_ptr<Printer> OpenPrinter() { return nullptr; }
  // The progress panel of a print job; null when the host shows none.
  virtual std::unique_ptr<PrintProgress> OpenPrintProgress() { return nullptr; }
  // A font chosen by the user, starting from initial; nothing when cancelled.
  virtual std::optional<PrinterFont> ChooseFont(const PrinterFont& initial) {
    (void)initial;
    return std::nullopt;
  }

  // A progress window with a title, a line of text and a bar at position of range: the first
  // call shows it, later calls update it, CloseProgress closes it. Hosts without one show the
  // text in the status line, and clear it when the progress closes: a finished job must not go
  // on saying what it was processing.
  virtual void ShowProgress(std::string_view title, std::string_view text, int position,
                            int range) {
    (void)title, (void)position, (void)range;
    SetStatus(text);
  }
  virtual void CloseProgress() { SetStatus(""); }

  virtual void SetStatus(std::string_view text) = 0;
  virtual void Beep() = 0;
  virtual void SetWaitCursor(bool on) = 0;
  // Brings a minimised frame back before a box is shown over it.
  virtual void RestoreFrame() = 0;

  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(std::string_view text) = 0;

  // Runs a call later on the UI thread; safe to call from any thread.
  virtual void Post(std::function<void()> call) = 0;
  // Starts (or restarts) timer id firing every ms milliseconds on the UI thread.
  virtual void StartTimer(int id, int ms, std::function<void()> tick) = 0;
  virtual void StopTimer(int id) = 0;

  // The output window along the bottom of the frame: a list of lines (its status line is
  // SetStatus). Hosts without one keep nothing.
  virtual void OutputClear() {}
  virtual void OutputAppend(std::string_view line) { (void)line; }
  virtual std::vector<std::string> OutputLines() { return {}; }
  // The selected line, -1 when none; selecting brings the line into view.
  virtual int OutputSelected() { return -1; }
  virtual void OutputSelect(int line) { (void)line; }
  // Wrapping: the width of a text in the list's font, and the list's client width less a
  // vertical scroll bar, in the same unit. A width of 0 or less means lines are never wrapped.
  virtual int OutputTextWidth(std::string_view text) { return static_cast<int>(text.size()); }
  virtual int OutputAvailableWidth() { return 0; }
  // What a double click on a line of the list calls, and the command it belongs to.
  virtual void OutputOnDoubleClick(int command, std::function<void()> handler) {
    (void)command, (void)handler;
  }
  // The window's title, written at the head of "Save to file".
  virtual std::string OutputTitle() { return "Output"; }
  // The help viewer: a manual page file, or the help index when page is empty.
  virtual void ShowHelp(std::string_view page) { (void)page; }
  // Tells the help viewer to close at exit.
  virtual void QuitHelp() {}
};

}  // namespace mirel
