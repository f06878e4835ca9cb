#pragma once
// Reading the diagnostics file of a build: its lines, with the linker's undefined references
// put aside for the missing-library search.
#include <cstdio>
#include <string>
#include <vector>

namespace mirel {

// A diagnostics file larger than this, or with a longer line, is "too big" (message 411).
inline constexpr size_t kMaxDiagnosticsChars = 65535;
inline constexpr size_t kMaxDiagnosticLine = 1400;

struct DiagnosticsText {
  std::vector<std::string> lines;           // every other line, in file order
  std::vector<std::string> undefined;       // the symbols, newest first, each once
  std::vector<std::string> reportedLines;   // the lines that reported them, newest first, each once
  bool empty = true;                        // the file held no character at all
  bool tooBig = false;                      // reading stopped at a limit; the last line dropped
};

// Reads an open file to its end or to a limit.
DiagnosticsText ReadDiagnostics(std::FILE* file);

}  // namespace mirel
