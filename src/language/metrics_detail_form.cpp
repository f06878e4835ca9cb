#include "language/metrics_detail_form.h"

#include "shell/catalogue.h"

namespace mirel {
namespace {

struct Measure {
  const char* label;
  std::string (*value)(const FunctionMetrics&);
};

std::string Int(int n) { return std::to_string(n); }
std::string Real(double d) { return Format("%g", d); }

const Measure kMeasures[] = {
    {"Lines:", [](const FunctionMetrics& m) { return Int(m.lines); }},
    {"Characters :", [](const FunctionMetrics& m) { return Int(m.characters); }},
    {"Operands :", [](const FunctionMetrics& m) { return Int(m.distinctOperands); }},
    {"Operators :", [](const FunctionMetrics& m) { return Int(m.OperatorKindsUsed()); }},
    {"References :", [](const FunctionMetrics& m) { return Int(m.references); }},
    {"Control operators", [](const FunctionMetrics& m) { return Int(m.controlOperators); }},
    {"Total operands :", [](const FunctionMetrics& m) { return Int(m.totalOperands); }},
    {"Total operators :", [](const FunctionMetrics& m) { return Int(m.totalOperators); }},
    {"Expressions :", [](const FunctionMetrics& m) { return Int(m.expressions); }},
    {"Length:", [](const FunctionMetrics& m) { return Real(m.length); }},
    {"Volume :", [](const FunctionMetrics& m) { return Real(m.volume); }},
    {"Level:", [](const FunctionMetrics& m) { return Real(m.level); }},
    {"Density", [](const FunctionMetrics& m) { return Real(m.Density()); }},
    {"Comments (%) :", [](const FunctionMetrics& m) { return Format("%.2f", m.commentShare); }},
    {"Gotos :", [](const FunctionMetrics& m) { return Int(m.gotos); }},
    {"Maximal depth :", [](const FunctionMetrics& m) { return Int(m.maximalDepth); }},
};

void Fill(Form& form, const MeasuredFunction& f) {
  form.Find(kDetailName)->value = f.name;
  int id = kDetailFirstValue;
  for (const auto& measure : kMeasures)
    form.Find(id++)->text = f.metrics ? measure.value(*f.metrics) : "";
  auto& identifiers = form.Find(kDetailIdentifiers)->items;
  identifiers.clear();
  if (f.metrics)
    for (const auto& name : f.metrics->identifiers.names()) identifiers.push_back(name);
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
  if (index < 0 || index >= static_cast<int>(functions.size())) return;
  Form form;
  form.title = functions[index].name;
  form.Add({.id = 0, .kind = FormControl::Label, .text = "Name"});
  form.Add({.id = kDetailName, .kind = FormControl::Edit});
  int id = kDetailFirstValue;
  for (const auto& measure : kMeasures) {
    form.Add({.id = 0, .kind = FormControl::Label, .text = measure.label});
    form.Add({.id = id++, .kind = FormControl::Label});
  }
  form.Add({.id = kDetailIdentifiers, .kind = FormControl::List});
  form.Add({.id = kDetailEmpty, .kind = FormControl::Label});
  form.Add({.id = kDetailNext, .kind = FormControl::Button, .text = "Next function"});
  form.Add({.id = kDetailSymbols, .kind = FormControl::Button, .text = "Symbols..."});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  Fill(form, functions[index]);
  form.onButton = [&](Form& f, int button) {
    if (button == kDetailNext) {
      // The last function stays shown.
      if (index + 1 < static_cast<int>(functions.size())) ++index;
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
