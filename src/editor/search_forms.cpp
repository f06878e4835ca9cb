/*
 * Builds the search and replace dialogs as forms from a SearchState's flags, runs them through the
 * host, and writes texts and options back into the state only when OK closes the form. Each option
 * bit maps to one control, but Match case and Search iconized windows show the inverse of
 * kFindIgnoreCase and kFindSkipIconized. The change hook disables Match case and Backwards while
 * Regular expression is checked. The button hook keeps the form open with an error box when the
 * text is empty or no direction is chosen.
 */
#include "editor/search_forms.h"

#include "shell/messages.h"

namespace mirel {

namespace {

// Group numbers keep the scope pair and the direction trio as separate radio sets.
constexpr int kScopeGroup = 1;
constexpr int kDirectionGroup = 2;

FormControl Check(int id, const char* text, bool checked) {
  FormControl c{.id = id, .kind = FormControl::Check, .text = text};
  c.checked = checked;
  return c;
}

FormControl Radio(int id, const char* text, int group, bool checked) {
  // Built as a check and then retyped, so it keeps the id, text and checked state.
  FormControl c = Check(id, text, checked);
  c.kind = FormControl::Radio;
  c.group = group;
  return c;
}

FormControl TextCombo(int id, const std::string& value, const std::vector<std::string>& history) {
  FormControl c{.id = id, .kind = FormControl::Combo, .value = value, .items = history};
  // The combo accepts at most kSearchTextLimit characters.
  c.maxLength = static_cast<int>(kSearchTextLimit);
  return c;
}

// An expression is always matched with case and forwards: those controls rest meanwhile.
void FollowRegex(Form& form) {
  const bool regex = form.Checked(kRegexId);
  form.Find(kMatchCaseId)->enabled = !regex;
  form.Find(kBackwardsId)->enabled = !regex;
}

// Reads each control back into its bit. Only the replace dialog has Confirmation, so the search
// dialog carries the confirm bit over from previous unchanged.
std::uint16_t FlagsOf(const Form& form, std::uint16_t previous, bool replace) {
  std::uint16_t flags = 0;
  auto set = [&](bool on, std::uint16_t bit) {
    if (on) flags |= bit;
  };
  set(form.Checked(kCurrentWindowId), kFindCurrentWindow);
  set(form.Checked(kAllWindowsId), kFindAllWindows);
  set(form.Checked(kRegexId), kFindRegex);
  set(!form.Checked(kMatchCaseId), kFindIgnoreCase);
  set(form.Checked(kForwardsId), kFindForwards);
  set(form.Checked(kBackwardsId), kFindBackwards);
  set(form.Checked(kWrapId), kFindWrap);
  set(replace ? form.Checked(kConfirmId) : (previous & kFindConfirm) != 0, kFindConfirm);
  set(form.Checked(kWholeWordsId), kFindWholeWords);
  set(!form.Checked(kIconizedId), kFindSkipIconized);
  return flags;
}

// A longer text keeps its first kSearchTextLimit characters, so 130 characters become 127.
std::string Cut(std::string text) {
  if (text.size() > kSearchTextLimit) text.resize(kSearchTextLimit);
  return text;
}

}  // namespace

bool RunSearchForm(Host& host, SearchState& state, bool replace) {
  // These are the flags from before the dialog; state.flags itself changes only after OK.
  const std::uint16_t f = state.flags;
  auto has = [f](std::uint16_t bit) { return (f & bit) != 0; };
  Form form;
  form.title = replace ? "Search and replace" : "Search";
  form.Add({.id = 10, .kind = FormControl::Label, .text = "Find what:"});
  form.Add(TextCombo(kSearchTextId, state.text, state.history));
  if (replace) {
    form.Add({.id = 11, .kind = FormControl::Label, .text = "Replace with:"});
    form.Add(TextCombo(kReplaceTextId, state.replacement, state.replacementHistory));
  }
  form.Add(Radio(kCurrentWindowId, "Current window", kScopeGroup, !has(kFindAllWindows)));
  form.Add(Radio(kAllWindowsId, "All windows", kScopeGroup, has(kFindAllWindows)));
  form.Add(Check(kRegexId, "Regular expression", has(kFindRegex)));
  form.Add(Check(kMatchCaseId, "Match case", !has(kFindIgnoreCase)));
  form.Add(Radio(kForwardsId, "Forwards", kDirectionGroup, has(kFindForwards)));
  form.Add(Radio(kBackwardsId, "Backwards", kDirectionGroup, has(kFindBackwards)));
  form.Add(Radio(kWrapId, "Wrap", kDirectionGroup, has(kFindWrap)));
  if (replace) form.Add(Check(kConfirmId, "Confirmation", has(kFindConfirm)));
  form.Add(Check(kWholeWordsId, replace ? "Whole words" : "Match whole words only", has(kFindWholeWords)));
  form.Add(Check(kIconizedId, "Search iconized windows", !has(kFindSkipIconized)));
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  // Applied once before the form is shown, so a regex already set disables its controls from the
  // start.
  FollowRegex(form);
  form.onChange = [](Form& form, int control) {
    if (control == kRegexId) FollowRegex(form);
  };
  form.onButton = [&host](Form& form, int button) {
    // Buttons other than OK close without checks; returning false keeps the form open.
    if (button != kIdOk) return true;
    if (form.Value(kSearchTextId).empty()) {
      ErrorBox(host, 1214);
      return false;
    }
    if (!form.Checked(kForwardsId) && !form.Checked(kBackwardsId) && !form.Checked(kWrapId)) {
      ErrorBox(host, 1215);
      return false;
    }
    return true;
  };
  if (host.RunForm(form) != kIdOk) return false;
  // Each text is cut to the limit and moved to the front of its history.
  state.text = Cut(form.Value(kSearchTextId));
  Remember(state.history, state.text);
  if (replace) {
    state.replacement = Cut(form.Value(kReplaceTextId));
    Remember(state.replacementHistory, state.replacement);
  }
  // The rules settle conflicting choices, such as Wrap forcing the current window.
  state.flags = ApplyDialogRules(FlagsOf(form, f, replace), replace);
  return true;
}

ReplaceAnswer AskReplace(Host& host) {
  Form form;
  form.title = "Replace";
  form.Add({.id = 10, .kind = FormControl::Label, .text = "Replace this occurrence?"});
  form.Add({.id = kYesId, .kind = FormControl::Button, .text = "Yes"});
  form.Add({.id = kNoId, .kind = FormControl::Button, .text = "No"});
  form.Add({.id = kAllId, .kind = FormControl::Button, .text = "All"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  // Any result other than the three answer buttons counts as Cancel.
  switch (host.RunForm(form)) {
    case kYesId: return ReplaceAnswer::Yes;
    case kNoId: return ReplaceAnswer::No;
    case kAllId: return ReplaceAnswer::All;
    default: return ReplaceAnswer::Cancel;
  }
}

}  // namespace mirel
