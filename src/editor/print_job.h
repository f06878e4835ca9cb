#pragma once
// Printing documents: plain text with optional line numbers, C pretty-printed with italic
// comments and bold keywords, page headers and footers, and a progress panel with Cancel.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/document.h"
#include "editor/document_list.h"
#include "platform/host.h"
#include "platform/printer.h"

namespace mirel {

// The print option bits (setting Print).
namespace printopt {
inline constexpr int CurrentFile = 1, Header = 4, Footer = 8, HeaderPageNumber = 0x10,
                     LineNumbers = 0x100, AllFiles = 0x200, DialogOpened = 0x400, Function = 0x800;
}

struct PageMetrics {
  int lineHeight = 0;
  int charWidth = 0;
  int pageWidth = 0;
  int pageHeight = 0;
  int charsPerLine = 0;
  int tabColumn = 0;  // where later tab marks of a pretty-printed line go
};

// From the extent of message 3983 in the printer's current font.
PageMetrics ComputePageMetrics(Printer& printer, bool lineNumbers, bool pretty);

// A function of a document as the C scanner lists it: lines counted from 0.
struct PrintedFunction {
  std::string name;
  int first = 0;
  int last = 0;
};

struct PrintHooks {
  // Words printed in bold by the pretty printer.
  std::function<bool(std::string_view word)> isKeyword;
  // The functions found in a document.
  std::function<std::vector<PrintedFunction>(Document&)> functions;
};

struct PrintRequest {
  int options = 0;
  PrinterFont font;
  int tabsize = 4;
  std::vector<Document*> documents;
  std::string function;  // with the Function option: the function of the first document
};

// The current document, or with AllFiles every document up to the internal buffer.
std::vector<Document*> DocumentsToPrint(const DocumentList& list, Document* current, int options);

// Runs the job. 1 when it ended normally (after a cancel too), 0 when it could not start or the
// function to print was not found.
int RunPrintJob(Host& host, Printer& printer, const PrintRequest& request, const PrintHooks& hooks);

}  // namespace mirel
