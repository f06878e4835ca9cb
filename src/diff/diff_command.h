#pragma once
// The Diff/Merge command after its form (diff_form.h): the comparison the options ask for. The
// browser and merge windows are the host's; this is what they show and do.
#include <memory>
#include <string>
#include <vector>

#include "diff/c_syntax_compare.h"
#include "diff/diff_browser.h"
#include "diff/diff_merge.h"
#include "diff/diff_request.h"
#include "diff/directory_compare.h"
#include "platform/host.h"

namespace mirel {

// What the form holds.
struct DiffForm {
  std::string name1, name2;  // as typed; "*" makes a name a directory and a pattern
  DiffOptions options;
  std::string output;  // the patch script (generate a patch script)
  std::string report;  // the report file (result to a file)
};

enum class DiffAction { Refused, Directories, Report, Patch, CSyntax, Merge, Browser };

struct DiffCommandOutcome {
  DiffAction action = DiffAction::Refused;
  int result = kIdentical;
  DirectoryComparison directories;       // Directories
  std::vector<ChangeRecord> changes;     // CSyntax, in the files' own lines
  std::unique_ptr<DiffBrowser> browser;  // Browser or CSyntax, when the files differ
  std::unique_ptr<DiffMerge> merge;      // Merge, when the files differ
};

// A name holding "*" is split at its last separator into a directory (workingDir when there is
// none) and a pattern.
void SplitPattern(const std::string& typed, const std::string& workingDir, std::string& dir,
                  std::string& pattern);

DiffRequest RequestFromForm(const DiffForm& form, const std::string& workingDir);

// Runs the command for a filled form: a merge of anything but two files is refused with 4570;
// two directories are compared file by file; a directory with a file is refused with 1168; then
// the report or the patch script, the comparison under C syntax (normalise may be empty: nothing
// to compare with then, refused), the merge, or the browser.
DiffCommandOutcome RunDiffCommand(Host& host, const DiffForm& form, const std::string& workingDir,
                                  const CSyntaxNormaliser& normalise);

}  // namespace mirel
