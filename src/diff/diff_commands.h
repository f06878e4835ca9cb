#pragma once
// The Diff/Merge command and Apply patch as the IDE runs them: the form, the comparison it asks
// for, and the window that shows the outcome.
#include <string>

#include "diff/c_syntax_compare.h"
#include "diff/diff_command.h"
#include "diff/diff_windows.h"
#include "platform/host.h"

namespace mirel {

class DiffCommands {
 public:
  explicit DiffCommands(Host& host) : host_(host) {}

  // Diff/Merge: the form starts from what it held last time (file 1 is the active file the first
  // time); the outcome is shown in its window, a report or patch script written is opened.
  void RunDiff(const std::string& activeFile, const std::string& workingDir);
  // Apply patch: the patch script, the source and the result are chosen in turn; the result is
  // opened in the editor.
  void RunApplyPatch();

  // The front end's windows; a window it has not got is not shown.
  DiffWindows windows;
  // What "assume C syntax" compares; empty when the IDE has none.
  CSyntaxNormaliser normalise;

 private:
  void Show(DiffCommandOutcome outcome, const DiffForm& form, const std::string& workingDir);

  Host& host_;
  DiffForm last_;
};

}  // namespace mirel
