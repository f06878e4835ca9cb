/*
 * ShowBuildResults fills the output window from the last build's diagnostics file. It clears the
 * window and marks, sets the double-click jump, reads the file, and appends each line wrapped
 * while marking the lines ParseDiagnostic recognises. Undefined symbols lead to the
 * missing-libraries offer, and when that adds nothing the reported lines are appended instead. A
 * summary line closes the list and is selected.
 */
#include "project/build_results.h"

#include <cstdio>
#include <memory>

#include "project/build_missing_libraries.h"
#include "project/diagnostics_reader.h"
#include "project/diagnostics_wrap.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// The Make command, which the output list's double clicks belong to.
constexpr int kMakeCommand = 1156;

// The deleter lets the unique_ptr close the file on every return.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string BaseName(const std::string& path) {
  // Both separators count here because a build can report paths with either one.
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Appends a line wrapped, and marks the document line it reports.
void AppendDiagnostic(BuildResultsContext& c, const std::string& line) {
  AppendWrapped(c.host, line);
  if (auto d = ParseDiagnostic(line, c.baseDir, c.eiffelMode)) c.marks.Mark(*d);
}

}  // namespace

void ShowBuildResults(BuildResultsContext& c, const LastBuild& build, std::string& libraries) {
  Host& host = c.host;
  host.OutputClear();
  c.marks.Clear();
  // The handler is registered before the file is read, so even the failure messages sit in a
  // window with the jump set.
  host.OutputOnDoubleClick(kMakeCommand, c.gotoDiagnostic);

  File file(std::fopen(build.errorFile.c_str(), "rb"));
  // Only a relative name is retried against the make directory.
  if (!file && !build.errorFile.starts_with('/'))
    file.reset(std::fopen((build.makeDir + "/" + build.errorFile).c_str(), "rb"));
  if (!file) {
    host.OutputAppend(FormatText(432, build.errorFile.c_str()));
    return;
  }
  DiagnosticsText text = ReadDiagnostics(file.get());
  // The file is closed right after reading, before any box or form is shown.
  file.reset();
  if (text.empty) {
    host.OutputAppend(FormatText(433, BaseName(build.exe).c_str(), build.timeMs / 1000.0));
    return;
  }
  for (const auto& line : text.lines) AppendDiagnostic(c, line);
  if (text.tooBig) ErrorBox(host, FormatText(411, build.errorFile.c_str()));

  if (!text.undefined.empty()) {
    if (AddMissingLibraries(host, c.compilerRoot, text.undefined, libraries)) {
      // A positive result from replacing the libraries line chooses the first message; a missing
      // callback or a result of 0 or less chooses the second.
      if (c.replaceLibsLine && c.replaceLibsLine() > 0)
        InfoBox(host, 434);
      else
        InfoBox(host, 435);
    } else {
      for (const auto& line : text.reportedLines) AppendDiagnostic(c, line);
    }
  }
  host.OutputAppend(FormatText(436, build.timeMs / 1000.0, build.result));
  // The summary was just appended, so the count is at least 1 and the last line is selected.
  host.OutputSelect(static_cast<int>(host.OutputLines().size()) - 1);
}

}  // namespace mirel
