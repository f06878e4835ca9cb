#pragma once
// Command 1105: the "Print a file" form, then the print job on the host's printer.
#include <cstdint>

#include "editor/print_job.h"
#include "shell/settings.h"

namespace mirel {

// Control ids of the "Print a file" form.
namespace printform {
inline constexpr int CurrentFile = 101, AllFiles = 102, Function = 103, Header = 104, Footer = 105,
                     LineNumbers = 106, Fonts = 110, ChooseFunction = 111, FunctionList = 120;
}

// The form with its boxes set from the options, which it updates when "&Print" closes it; the
// font and the chosen function too. false when cancelled.
bool RunPrintForm(Host& host, Settings& settings, Document& current, std::string& function,
                  const PrintHooks& hooks);

// Prints the current document, a function of it, or all documents. With the argument -1 the form
// is skipped. 1 when a job ran.
int PrintCommand(Host& host, Settings& settings, const DocumentList& list, Document* current,
                 std::intptr_t argument, const PrintHooks& hooks);

}  // namespace mirel
