#pragma once
// A host for tests: answers come from queues, everything shown is recorded.
#include <deque>
#include <map>
#include <mutex>

#include "platform/host.h"

namespace mirel {

struct Shown {
  enum Kind { Box, Question, TextPrompt, FilePrompt, FormShown, Status, Beep } kind;
  std::string title;
  std::string text;
  BoxIcon icon = BoxIcon::None;
};

class ScriptedHost : public Host {
 public:
  // Queued answers, used front first. An empty queue answers No, cancels prompts.
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> texts;
  std::deque<std::optional<std::string>> files;
  // Each form shown takes the next script: it fills the form and names the button to press.
  // A press the form's handler refuses takes the script after it. No script cancels the form.
  std::deque<std::function<int(Form&)>> forms;

  std::vector<Shown> shown;
  std::string status;
  std::string clipboard;
  bool waitCursor = false;
  int restoreCount = 0;
  std::vector<std::function<void()>> posted;
  std::map<int, std::pair<int, std::function<void()>>> timers;

  void ShowBox(std::string_view title, std::string_view text, BoxIcon icon) override;
  Answer Ask(std::string_view title, std::string_view text, bool withCancel) override;
  std::optional<std::string> AskText(std::string_view title, std::string_view prompt,
                                     std::string_view initial) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  int RunForm(Form& form) override;
  void SetStatus(std::string_view text) override;
  void Beep() override;
  void SetWaitCursor(bool on) override { waitCursor = on; }
  void RestoreFrame() override { ++restoreCount; }
  std::string ClipboardText() override { return clipboard; }
  void SetClipboardText(std::string_view text) override { clipboard = text; }
  void Post(std::function<void()> call) override;
  void StartTimer(int id, int ms, std::function<void()> tick) override;
  void StopTimer(int id) override { timers.erase(id); }

  // The output window: its lines, selection, width for wrapping (characters; 0 never wraps) and
  // the double-click handler with its command.
  std::vector<std::string> output;
  int outputSelected = -1;
  int outputWidth = 0;
  int outputCommand = 0;
  std::function<void()> outputDoubleClick;
  void OutputClear() override {
    output.clear();
    outputSelected = -1;
  }
  void OutputAppend(std::string_view line) override { output.emplace_back(line); }
  std::vector<std::string> OutputLines() override { return output; }
  int OutputSelected() override { return outputSelected; }
  void OutputSelect(int line) override { outputSelected = line; }
  int OutputAvailableWidth() override { return outputWidth; }
  void OutputOnDoubleClick(int command, std::function<void()> handler) override {
    outputCommand = command;
    outputDoubleClick = std::move(handler);
  }

  // Runs the posted calls (and those they post) until none is left.
  void RunPosted();
  // Texts of every box and question shown, in order.
  std::vector<std::string> Messages() const;
  // True when a box or question with exactly this text was shown.
  bool Showed(std::string_view text) const;
  void Clear() { shown.clear(); status.clear(); }

 private:
  std::mutex postLock_;
};

}  // namespace mirel
