#pragma once
// "Get all revisions": one function followed through every revision of its file. Each revision
// is got, the function's lines are cut out of it, and the versions in which they changed (blanks
// ignored) are kept, oldest first, to be compared pairwise ("Diff: %s %s").
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diff/diff_browser.h"

namespace mirel {

struct CmsSession;

// A function of a C source and its lines (1-based, inclusive).
struct HistoryFunction {
  std::string name;
  int firstLine = 0;
  int lastLine = 0;
};
// The seam to the C scanner: the functions of a source text.
using FunctionFinder = std::function<std::vector<HistoryFunction>(const std::string& text)>;

struct FunctionVersion {
  std::string revision;
  std::string text;  // the function's lines
};

// A revision that cannot be got asks 223; No ends the walk with what was found.
std::vector<FunctionVersion> FunctionHistory(CmsSession& session, const std::string& file,
                                             const std::string& function,
                                             const FunctionFinder& finder);

// The title of a pairwise comparison of two versions.
std::string FunctionDiffTitle(const FunctionVersion& older, const FunctionVersion& newer);
// The two versions compared (blanks ignored) in a browser with that title, its sides headed by
// the revisions; nothing when they cannot be compared (the message shown).
std::unique_ptr<DiffBrowser> CompareFunctionVersions(Host& host, const FunctionVersion& older,
                                                     const FunctionVersion& newer);

}  // namespace mirel
