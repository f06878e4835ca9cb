// The print command and its form.
#include "editor/print_command.h"

#include "platform/form.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

constexpr unsigned kNoPrinters = 3990, kNoFunctions = 4013;
// One group number for the three "what to print" radios; SelectRadio relies on it.
constexpr int kWhatGroup = 1;
// The option bits the form's boxes stand for.
constexpr int kFormBits = printopt::CurrentFile | printopt::Header | printopt::Footer |
                          printopt::LineNumbers | printopt::AllFiles | printopt::Function;

// Each box starts checked when its bit is set in options; the Function radio is added disabled, so
// it cannot be chosen before a function is picked.
Form PrintForm(int options) {
  using namespace printform;
  Form form;
  form.title = "Print a file";
  auto radio = [&](int id, const char* text, int bit) {
    form.Add({.id = id, .kind = FormControl::Radio, .text = text,
              .checked = (options & bit) != 0, .group = kWhatGroup});
  };
  auto check = [&](int id, const char* text, int bit) {
    form.Add({.id = id, .kind = FormControl::Check, .text = text, .checked = (options & bit) != 0});
  };
  radio(CurrentFile, "Current file", printopt::CurrentFile);
  radio(AllFiles, "All files", printopt::AllFiles);
  radio(Function, "Function", printopt::Function);
  form.Find(Function)->enabled = false;  // until a function is chosen
  check(Header, "Page header", printopt::Header);
  check(Footer, "Page footer", printopt::Footer);
  check(LineNumbers, "Line numbers", printopt::LineNumbers);
  form.Add({.id = Fonts, .kind = FormControl::Button, .text = "&Fonts"});
  form.Add({.id = ChooseFunction, .kind = FormControl::Button, .text = "C&hoose function"});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "&Print"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  return form;
}

// Checks the radio with this id and unchecks the rest of the group; check boxes and buttons are
// left alone.
void SelectRadio(Form& form, int id) {
  for (FormControl& c : form.controls)
    if (c.kind == FormControl::Radio && c.group == kWhatGroup) c.checked = c.id == id;
}

// A list of the document's functions; the name picked, or "" when cancelled.
std::string PickFunction(Host& host, const std::vector<PrintedFunction>& functions) {
  Form form;
  form.title = "Choose function";
  FormControl list{.id = printform::FunctionList, .kind = FormControl::List};
  for (const PrintedFunction& f : functions) list.items.push_back(f.name);
  // The first function is preselected.
  list.selected = 0;
  form.Add(list);
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  if (host.RunForm(form) != kIdOk) return "";
  const int at = form.Find(printform::FunctionList)->selected;
  // A selection out of range, such as -1 for nothing chosen, gives the empty name, which callers
  // read as cancelled.
  return at >= 0 && at < static_cast<int>(functions.size()) ? functions[at].name : "";
}

}  // namespace

bool RunPrintForm(Host& host, Settings& settings, Document& current, std::string& function,
                  const PrintHooks& hooks) {
  using namespace printform;
  // Each run starts on the current file: AllFiles and Function from the last run are cleared and
  // CurrentFile and DialogOpened are set, while bits such as Header and Footer stay.
  settings.print = (settings.print & ~(printopt::AllFiles | printopt::Function)) |
                   printopt::DialogOpened | printopt::CurrentFile;
  Form form = PrintForm(settings.print);
  // The function name stays empty unless a pick succeeds during this run.
  function.clear();
  form.onButton = [&](Form& f, int button) {
    // A chosen font is stored in settings at once, so it stays even when the form is then
    // cancelled.
    if (button == Fonts) {
      PrinterFont initial{settings.printerFontName, settings.printerFontSize};
      if (std::optional<PrinterFont> chosen = host.ChooseFont(initial)) {
        settings.printerFontName = chosen->name;
        settings.printerFontSize = chosen->size;
      }
      return false;
    }
    if (button == ChooseFunction) {
      std::vector<PrintedFunction> functions;
      if (hooks.functions) functions = hooks.functions(current);
      // Without a hook, or with no functions found, only a status message is shown and the form
      // stays open.
      if (functions.empty()) {
        StatusText(host, Text(kNoFunctions));
        return false;
      }
      const std::string picked = PickFunction(host, functions);
      // A pick enables and selects the Function radio; cancelling the pick leaves the form as it
      // was.
      if (!picked.empty()) {
        function = picked;
        f.Find(Function)->enabled = true;
        SelectRadio(f, Function);
      }
      return false;
    }
    // Print and Cancel close the form.
    return true;
  };
  if (host.RunForm(form) != kIdOk) return false;

  // The form's bits are rebuilt from the boxes; bits outside kFormBits, such as DialogOpened and
  // HeaderPageNumber, keep the values set above.
  int options = settings.print & ~kFormBits;
  const struct {
    int id, bit;
  } boxes[] = {{CurrentFile, printopt::CurrentFile}, {AllFiles, printopt::AllFiles},
               {Function, printopt::Function},       {Header, printopt::Header},
               {Footer, printopt::Footer},           {LineNumbers, printopt::LineNumbers}};
  for (const auto& box : boxes)
    if (form.Checked(box.id)) options |= box.bit;
  settings.print = options;
  return true;
}

int PrintCommand(Host& host, Settings& settings, const DocumentList& list, Document* current,
                 std::intptr_t argument, const PrintHooks& hooks) {
  // A printer is required before anything else: without one an error box is shown and 0 is
  // returned, even with the argument -1.
  std::unique_ptr<Printer> printer = host.OpenPrinter();
  if (!printer) {
    ErrorBox(host, kNoPrinters);
    return 0;
  }
  std::string function;
  // With the argument -1, the stored options are used and no form is shown; otherwise a missing
  // current document or a cancelled form ends the command.
  if (argument != -1 && (!current || !RunPrintForm(host, settings, *current, function, hooks)))
    return 0;
  PrintRequest request;
  request.options = settings.print;
  request.font = {settings.printerFontName, settings.printerFontSize};
  request.tabsize = settings.tabsize;
  // The options choose the documents: the current one, or those of the whole list when AllFiles is
  // set.
  request.documents = DocumentsToPrint(list, current, settings.print);
  request.function = function;
  return RunPrintJob(host, *printer, request, hooks);
}

}  // namespace mirel
