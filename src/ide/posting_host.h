#pragma once
// A host for code that runs on another thread (the debugger's): what it shows is posted to the
// user interface thread's host; questions get their default answer there and then.
#include "platform/host.h"

namespace mirel {

class PostingHost final : public Host {
 public:
  explicit PostingHost(Host& ui) : ui_(ui) {}

  void ShowBox(std::string_view title, std::string_view text, BoxIcon icon) override {
    ui_.Post([this, title = std::string(title), text = std::string(text), icon] {
      ui_.ShowBox(title, text, icon);
    });
  }
  Answer Ask(std::string_view, std::string_view, bool withCancel) override {
    return withCancel ? Answer::Cancel : Answer::No;
  }
  std::optional<std::string> AskText(std::string_view, std::string_view,
                                     std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseFile(const FileChoice&) override { return std::nullopt; }
  void SetStatus(std::string_view text) override {
    ui_.Post([this, text = std::string(text)] { ui_.SetStatus(text); });
  }
  void Beep() override {}
  void SetWaitCursor(bool) override {}
  void RestoreFrame() override {}
  std::string ClipboardText() override { return {}; }
  void SetClipboardText(std::string_view) override {}
  void Post(std::function<void()> call) override { ui_.Post(std::move(call)); }
  void StartTimer(int, int, std::function<void()>) override {}
  void StopTimer(int) override {}

 private:
  Host& ui_;
};

}  // namespace mirel
