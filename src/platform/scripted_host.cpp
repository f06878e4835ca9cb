#include "platform/scripted_host.h"

namespace mirel {

void ScriptedHost::ShowBox(std::string_view title, std::string_view text, BoxIcon icon) {
  shown.push_back({Shown::Box, std::string(title), std::string(text), icon});
}

Answer ScriptedHost::Ask(std::string_view title, std::string_view text, bool withCancel) {
  shown.push_back({Shown::Question, std::string(title), std::string(text), BoxIcon::Question});
  // An empty queue gives Cancel when the question offers a cancel button, and No otherwise.
  if (answers.empty()) return withCancel ? Answer::Cancel : Answer::No;
  Answer a = answers.front();
  answers.pop_front();
  return a;
}

std::optional<std::string> ScriptedHost::AskText(std::string_view title, std::string_view prompt,
                                                 std::string_view) {
  shown.push_back({Shown::TextPrompt, std::string(title), std::string(prompt)});
  // An empty queue answers as a cancelled prompt would. A queued nullopt does the same and is
  // still consumed.
  if (texts.empty()) return std::nullopt;
  auto t = texts.front();
  texts.pop_front();
  return t;
}

std::optional<std::string> ScriptedHost::ChooseFile(const FileChoice& choice) {
  // The directory is recorded in the text field so tests can check where the prompt started.
  shown.push_back({Shown::FilePrompt, choice.title, choice.directory});
  if (files.empty()) return std::nullopt;
  auto f = files.front();
  files.pop_front();
  return f;
}

int ScriptedHost::RunForm(Form& form) {
  shown.push_back({Shown::FormShown, form.title, {}});
  while (!forms.empty()) {
    auto script = std::move(forms.front());
    forms.pop_front();
    // A script that returns 0 cancels the form at once. A script is consumed even when Press
    // refuses its button.
    int button = script(form);
    if (button == 0) return 0;
    if (form.Press(button)) return button;
  }
  return 0;
}

void ScriptedHost::SetStatus(std::string_view text) {
  status = text;
  shown.push_back({Shown::Status, {}, std::string(text)});
}

void ScriptedHost::Beep() { shown.push_back({Shown::Beep, {}, {}}); }

void ScriptedHost::Post(std::function<void()> call) {
  std::lock_guard<std::mutex> lock(postLock_);
  posted.push_back(std::move(call));
}

void ScriptedHost::StartTimer(int id, int ms, std::function<void()> tick) {
  // Reusing an id replaces the earlier timer. Ticks are only stored here and never fire.
  timers[id] = {ms, std::move(tick)};
}

void ScriptedHost::RunPosted() {
  for (;;) {
    std::vector<std::function<void()>> calls;
    {
      std::lock_guard<std::mutex> lock(postLock_);
      // The list is swapped out under the lock and run outside it, so a call may Post again
      // without deadlock. For example, if A posts B, the first round runs A, the second runs B and
      // the third finds nothing and returns.
      calls.swap(posted);
    }
    if (calls.empty()) return;
    for (auto& c : calls) c();
  }
}

std::vector<std::string> ScriptedHost::Messages() const {
  std::vector<std::string> out;
  for (const auto& s : shown)
    if (s.kind == Shown::Box || s.kind == Shown::Question) out.push_back(s.text);
  return out;
}

bool ScriptedHost::Showed(std::string_view text) const {
  for (const auto& s : shown)
    if ((s.kind == Shown::Box || s.kind == Shown::Question) && s.text == text) return true;
  return false;
}

}  // namespace mirel
