/*
 * Reads the diagnostics file character by character into lines and stops with tooBig past the
 * total limit or the per-line limit. A line containing catalogue text 431 is not shown as is: the
 * text after the marker goes to the front of undefined, and the line itself to the front of
 * reportedLines.
 */
#include "project/diagnostics_reader.h"

#include <algorithm>

#include "shell/catalogue.h"

namespace mirel {
namespace {

void AddFront(std::vector<std::string>& list, std::string text) {
  // A text already in the list keeps its place and is not added again.
  if (std::find(list.begin(), list.end(), text) == list.end())
    list.insert(list.begin(), std::move(text));
}

void TakeLine(DiagnosticsText& out, std::string line) {
  if (line.ends_with('\r')) line.pop_back();
  const std::string marker = Text(431);
  size_t at = line.find(marker);
  if (at == std::string::npos) {
    out.lines.push_back(std::move(line));
    return;
  }
  size_t symbol = line.find_first_not_of(" \t", at + marker.size());
  AddFront(out.undefined, symbol == std::string::npos ? "" : line.substr(symbol));
  AddFront(out.reportedLines, std::move(line));
}

}  // namespace

DiagnosticsText ReadDiagnostics(std::FILE* file) {
  DiagnosticsText out;
  std::string line;
  size_t total = 0;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    // empty turns false on the first character read, even when a limit is hit right after it.
    out.empty = false;
    if (++total > kMaxDiagnosticsChars) {
      out.tooBig = true;
      return out;
    }
    if (c == '\n') {
      TakeLine(out, std::move(line));
      line.clear();
      continue;
    }
    line += static_cast<char>(c);
    if (line.size() > kMaxDiagnosticLine) {
      out.tooBig = true;
      return out;
    }
  }
  if (!line.empty()) TakeLine(out, std::move(line));
  return out;
}

}  // namespace mirel
