#pragma once
// The form of the Diff/Merge command: the two names and the options. What it asks is kept in a
// DiffForm, which RunDiffCommand carries out.
#include <optional>
#include <string>

#include "diff/c_syntax_compare.h"
#include "diff/diff_command.h"
#include "platform/form.h"
#include "platform/host.h"

namespace mirel {

// Control ids of the form.
enum DiffFormControl {
  kDiffName1 = 100,
  kDiffName2,
  kDiffOutput,  // the report file or the patch script
  kDiffIgnoreSpaces,
  kDiffIgnoreCase,
  kDiffAssumeC,
  kDiffResultToFile,
  kDiffPatch,
  kDiffMerge,
};

// The form filled from initial. OK is refused while a name is empty, or while a
// report or patch script is asked for without a file to write it to.
Form DiffMergeForm(const DiffForm& initial);
// What the form holds now.
DiffForm ReadDiffForm(const Form& form);

// The Diff/Merge command: shows the form and, unless it is cancelled, runs the comparison it
// asks for. Cancelling gives an outcome with DiffAction::Refused.
DiffCommandOutcome DiffMergeCommand(Host& host, const DiffForm& initial,
                                    const std::string& workingDir,
                                    const CSyntaxNormaliser& normalise);

}  // namespace mirel
