/*
 * Builds and runs the Language configuration page and the Function list chooser on top of Form and
 * Host. Their hooks rebuild list controls while the form is open. On the Language page, the
 * combo's index picks the LanguageRecord whose keywords fill the list. In the chooser, the sort
 * radios reorder the function rows through an index map that is read once the form closes.
 */
#include "language/language_forms.h"

#include <algorithm>
#include <numeric>

namespace mirel {
namespace {

LanguageRecord* Chosen(const LanguageList& languages, const Form& form) {
  // Combo items are added in records() order, so the combo index is the record index; -1 (nothing
  // chosen) gives null.
  int at = form.Find(kLanguageCombo)->selected;
  const auto& records = languages.records();
  return at >= 0 && at < static_cast<int>(records.size()) ? records[at].get() : nullptr;
}

void ShowKeywords(Form& form, const LanguageRecord* language) {
  FormControl& list = *form.Find(kKeywordList);
  list.items = language && language->keywords ? language->keywords->Words() : std::vector<std::string>{};
  // The selection is reset, so Erase beeps until a keyword is picked again.
  list.selected = -1;
}

}  // namespace

int RunLanguagePage(Host& host, LanguageList& languages, const LanguageRecord* active,
                    int* projectFlags) {
  if (!active) active = languages.FindCLanguage();
  Form f;
  f.title = "Language";
  FormControl combo{.id = kLanguageCombo, .kind = FormControl::Combo, .text = "Language"};
  for (const auto& r : languages.records()) {
    // If active is not in the list, combo.selected keeps its default.
    if (r.get() == active) combo.selected = static_cast<int>(combo.items.size());
    combo.items.push_back(r->name);
  }
  f.Add({.id = 10, .kind = FormControl::Label, .text = "Language"});
  f.Add(std::move(combo));
  f.Add({.id = 11, .kind = FormControl::Label, .text = "Keywords"});
  f.Add({.id = kKeywordList, .kind = FormControl::List});
  f.Add({.id = 12, .kind = FormControl::Label, .text = "Actions"});
  f.Add({.id = kKeywordEdit, .kind = FormControl::Edit});
  f.Add({.id = kKeywordAdd, .kind = FormControl::Button, .text = "Add"});
  f.Add({.id = kKeywordErase, .kind = FormControl::Button, .text = "Erase"});
  f.Add({.id = 13, .kind = FormControl::Label, .text = "Language support enabled"});
  int flags = projectFlags ? *projectFlags : 0;
  bool project = projectFlags != nullptr;
  f.Add({.id = kProjectCBox, .kind = FormControl::Check, .text = "C language",
         .checked = (flags & kProjectC) != 0, .enabled = project});
  f.Add({.id = kProjectFortranBox, .kind = FormControl::Check, .text = "Fortran",
         .checked = (flags & kProjectFortran) != 0, .enabled = project});
  f.Add({.id = kProjectEiffelBox, .kind = FormControl::Check, .text = "Eiffel",
         .checked = (flags & kProjectEiffel) != 0, .enabled = project});
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  // The keyword list starts on the active language, matching the combo.
  ShowKeywords(f, active);

  f.onChange = [&languages](Form& form, int control) {
    if (control == kLanguageCombo) ShowKeywords(form, Chosen(languages, form));
  };
  f.onButton = [&languages, &host](Form& form, int button) {
    LanguageRecord* language = Chosen(languages, form);
    // A language with no table gets one on its first Add; returning false after Add or Erase keeps
    // the page open.
    if (button == kKeywordAdd) {
      std::string word = form.Value(kKeywordEdit);
      if (language && !word.empty()) {
        if (!language->keywords) language->keywords = std::make_unique<KeywordTable>();
        language->keywords->Add(word);
        form.Find(kKeywordEdit)->value.clear();
        ShowKeywords(form, language);
      } else {
        host.Beep();
      }
      return false;
    }
    if (button == kKeywordErase) {
      const FormControl& list = *form.Find(kKeywordList);
      if (language && language->keywords && list.selected >= 0 &&
          list.selected < static_cast<int>(list.items.size()))
        language->keywords->Remove(list.items[list.selected]);
      else
        host.Beep();
      ShowKeywords(form, language);
      return false;
    }
    return true;
  };

  int pressed = host.RunForm(f);
  if (pressed == kIdOk && projectFlags) {
    const std::pair<int, int> boxes[] = {
        {kProjectCBox, kProjectC}, {kProjectFortranBox, kProjectFortran}, {kProjectEiffelBox, kProjectEiffel}};
    // Only the three language bits change; other bits are kept. For example, *projectFlags of 10
    // (C and Eiffel) with only Fortran checked becomes 4.
    for (auto [box, bit] : boxes) *projectFlags = f.Checked(box) ? (*projectFlags | bit) : (*projectFlags & ~bit);
  }
  return pressed;
}

const FunctionEntry* ChooseFunction(Host& host, FunctionList& functions) {
  if (functions.entries.empty()) {
    host.Beep();
    return nullptr;
  }
  // order[i] is the entry shown in row i.
  std::vector<std::size_t> order(functions.entries.size());
  // Rebuilt from scratch on each radio change. stable_sort keeps occurrence order among equal
  // names, and std::string comparison puts upper case before lower. For example, "main", "abs",
  // "main" sort to order {1, 0, 2}.
  auto arrange = [&](Form& form) {
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (form.Checked(kSortAlphabetical))
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return functions.entries[a].name < functions.entries[b].name;
      });
    FormControl& list = *form.Find(kFunctionNames);
    list.items.clear();
    for (std::size_t i : order) list.items.push_back(functions.entries[i].name);
    // The selection returns to the first row after each rearrangement.
    list.selected = 0;
  };
  Form f;
  f.title = "Function list";
  f.Add({.id = kFunctionNames, .kind = FormControl::List});
  f.Add({.id = kSortAlphabetical, .kind = FormControl::Radio, .text = "Alphabetical", .group = 1});
  f.Add({.id = kSortByOccurrence, .kind = FormControl::Radio, .text = "By occurrence", .checked = true,
         .group = 1});
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "&Select"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  arrange(f);
  f.onChange = [&](Form& form, int control) {
    if (control == kSortAlphabetical || control == kSortByOccurrence) arrange(form);
  };
  int pressed = host.RunForm(f);
  int row = f.Find(kFunctionNames)->selected;
  // A row of -1 (nothing selected) or one out of range gives null, just as Cancel does.
  if (pressed != kIdOk || row < 0 || row >= static_cast<int>(order.size())) return nullptr;
  // The row is mapped back through order, so Select gets the entry's index and makes that entry
  // current.
  return functions.Select(order[row]);
}

}  // namespace mirel
