// mirelc metrics FILE: the measures of every function of a C file, one line each.
#include <iostream>
#include <memory>

#include "app/mirelc_commands.h"
#include "editor/document_file.h"
#include "language/metrics_analysis.h"
#include "language/metrics_c_functions.h"
#include "language/metrics_report.h"
#include "shell/catalogue.h"

namespace mirel {

int MetricsCommand(Host& host, const McOptions& o) {
  // No flags are accepted, only a single file.
  if (o.args.size() != 1 || !o.flags.empty()) {
    std::cerr << "usage: mirelc metrics FILE\n";
    return 2;
  }
  const std::string& path = o.args[0];
  BlockAllocator allocator(&host);
  EditorContext ctx(host, allocator);
  Document doc(allocator, path);
  ReadOutcome read = ReadFileIntoDocument(ctx, doc, path);
  // Only these three statuses stop the command; any other read outcome is measured.
  if (read.status == kFileOpenFailed || read.status == kFileFailed ||
      read.status == kFileNoMemory) {
    std::cerr << "mirelc metrics: cannot read " << path << "\n";
    return 2;
  }
  SourceLines lines = doc.Lines();
  std::vector<FunctionLines> functions = CFunctionLines(lines);
  // A file in which no C function is found prints a catalogue message and exits with 1, not the
  // usage status 2.
  if (functions.empty()) {
    std::cerr << Text(4013) << "\n";
    return 1;
  }
  LanguageList languages;
  // The keyword test comes from the built-in languages, which must be created before CKeywordTest
  // reads them.
  languages.CreateBuiltinLanguages();
  std::cout << MetricsReport(MeasureDocument(lines, functions, CKeywordTest(languages)));
  return 0;
}

}  // namespace mirel
