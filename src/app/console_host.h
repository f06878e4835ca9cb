#pragma once
// The host of the console front end: boxes go to standard error, questions are answered by
// --yes/--no or asked on the terminal.
#include <iosfwd>

#include "platform/host.h"

namespace mirel {

class ConsoleHost : public Host {
 public:
  enum class Policy { AskTerminal, AlwaysYes, AlwaysNo };
  explicit ConsoleHost(Policy policy) : policy_(policy) {}

  void ShowBox(std::string_view title, std::string_view text, BoxIcon icon) override;
  Answer Ask(std::string_view title, std::string_view text, bool withCancel) override;
  std::optional<std::string> AskText(std::string_view title, std::string_view prompt,
                                     std::string_view initial) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  void SetStatus(std::string_view text) override;
  void Beep() override {}
  void SetWaitCursor(bool) override {}
  void RestoreFrame() override {}
  std::string ClipboardText() override { return clipboard_; }
  void SetClipboardText(std::string_view text) override { clipboard_ = text; }
  void Post(std::function<void()> call) override { call(); }
  void StartTimer(int, int, std::function<void()>) override {}
  void StopTimer(int) override {}
  // An error box was shown: the command failed, whatever it returns.
  bool ReportedError() const { return reportedError_; }

 private:
  Policy policy_;
  bool reportedError_ = false;
  std::string clipboard_;
};

}  // namespace mirel
