/*
 * Shows a form that lists the revisions in which one function changed, with the last one selected,
 * plus Diff and Close buttons. Diff compares the selected revision with the one before it and
 * gives the resulting browser to the caller's show callback. The form stays open when the
 * selection has no earlier revision or the comparison gives no browser.
 */
#include "ide/function_history_form.h"

#include "cms/cms_function_history.h"
#include "platform/form.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

using namespace function_history_form;

void ShowFunctionHistory(Host& host, const std::string& function,
                         const std::vector<FunctionVersion>& versions, const ShowBrowser& show) {
  Form f;
  f.title = "Get all revisions";
  f.Add({.id = kFunction, .kind = FormControl::Label, .text = function});
  std::vector<std::string> items;
  for (const auto& v : versions) items.push_back(v.revision);
  f.Add({.id = kVersions, .kind = FormControl::List, .items = items,
         .selected = versions.empty() ? -1 : static_cast<int>(versions.size()) - 1});
  f.Add({.id = kCompare, .kind = FormControl::Button, .text = "Diff"});
  f.Add({.id = kClose, .kind = FormControl::Button, .text = "Close"});
  // True when the comparison went to its window: the list closes, so that the window is seen.
  auto compare = [&](Form& form) {
    // Index 0 has no earlier revision and -1 means nothing is selected; both show message 127.
    // Example: with three revisions and index 2 selected, versions[1] and versions[2] are
    // compared.
    const int i = form.Find(kVersions)->selected;
    if (i < 1 || i >= static_cast<int>(versions.size())) {
      ErrorBox(host, Text(127));
      return false;
    }
    std::unique_ptr<DiffBrowser> browser = CompareFunctionVersions(
        host, versions[static_cast<size_t>(i) - 1], versions[static_cast<size_t>(i)]);
    if (!browser) return false;
    show(std::move(browser));
    return true;
  };
  // Any button other than Diff closes the form. Diff closes it only when the comparison reached
  // its window.
  f.onButton = [&](Form& form, int button) { return button != kCompare || compare(form); };
  host.RunForm(f);
}

}  // namespace mirel
