/*
 * Builds and runs the detail form for one function of a list: a name edit, a caption and value
 * label for each measure column, the identifier list, an empty-function label and three buttons.
 * Fill writes one function into these controls by their ids. The button handler calls Fill again
 * on the same form when "Next function" moves the index, so the form is refilled, not rebuilt.
 * "Symbols..." opens a second form holding only the identifier list.
 */
#include "language/metrics_detail_form.h"

#include "language/metrics_columns.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

void Fill(Form& form, const MeasuredFunction& f) {
  form.Find(kDetailName)->value = f.name;
  int id = kDetailFirstValue;
  // The value ids count up from kDetailFirstValue in column order, the same order
  // ShowFunctionDetails creates them in; with 16 columns they run 402 to 417. A function without
  // metrics gets empty values.
  for (const auto& measure : kMeasureColumns)
    form.Find(id++)->text = f.metrics ? measure.value(*f.metrics) : "";
  auto& identifiers = form.Find(kDetailIdentifiers)->items;
  // The list is cleared first because Fill runs again on the same form for each next function.
  identifiers.clear();
  if (f.metrics)
    for (const auto& name : f.metrics->identifiers.names()) identifiers.push_back(name);
  // The empty-function text shows only when there are no metrics, and is cleared otherwise.
  form.Find(kDetailEmpty)->text = f.metrics ? "" : Text(1138);
}

void ShowSymbols(Host& host, const MeasuredFunction& f) {
  Form form;
  form.title = f.name;
  FormControl& list = form.Add({.id = kDetailIdentifiers, .kind = FormControl::List});
  if (f.metrics)
    for (const auto& name : f.metrics->identifiers.names()) list.items.push_back(name);
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  host.RunForm(form);
}

}  // namespace

void ShowFunctionDetails(Host& host, const std::vector<MeasuredFunction>& functions, int index) {
  // An index outside the list shows no form at all.
  if (index < 0 || index >= static_cast<int>(functions.size())) return;
  Form form;
  form.title = functions[index].name;
  form.Add({.id = 0, .kind = FormControl::Label, .text = "Name"});
  form.Add({.id = kDetailName, .kind = FormControl::Edit});
  int id = kDetailFirstValue;
  for (const auto& measure : kMeasureColumns) {
    form.Add({.id = 0, .kind = FormControl::Label, .text = measure.label});
    form.Add({.id = id++, .kind = FormControl::Label});
  }
  form.Add({.id = kDetailIdentifiers, .kind = FormControl::List});
  form.Add({.id = kDetailEmpty, .kind = FormControl::Label});
  form.Add({.id = kDetailNext, .kind = FormControl::Button, .text = "Next function"});
  form.Add({.id = kDetailSymbols, .kind = FormControl::Button, .text = "Symbols..."});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  Fill(form, functions[index]);
  // The handler captures index by reference and moves it, so each later press starts from the
  // function now shown. "Next function" and "Symbols..." answer false; every other button, OK
  // among them, answers true.
  form.onButton = [&](Form& f, int button) {
    if (button == kDetailNext) {
      // The last function stays shown.
      if (index + 1 < static_cast<int>(functions.size())) ++index;
      // The title and values are refilled even when the index stayed at the last function.
      f.title = functions[index].name;
      Fill(f, functions[index]);
      return false;
    }
    if (button == kDetailSymbols) {
      ShowSymbols(host, functions[index]);
      return false;
    }
    return true;
  };
  host.RunForm(form);
}

}  // namespace mirel
