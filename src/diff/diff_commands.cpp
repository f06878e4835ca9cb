/*
 * Runs the Diff/Merge command and Apply patch for the IDE. RunDiff fills the form from last_, the
 * answers of the previous run. It then runs the comparison through RunDiffCommand. Show hands each
 * part of the outcome to the matching callback in windows and skips any callback left empty.
 * RunApplyPatch asks for three files in turn and opens the result only when the patch was applied.
 */
#include "diff/diff_commands.h"

#include "diff/diff_form.h"
#include "diff/directory_listing.h"
#include "diff/patch_script.h"
#include "platform/paths.h"

namespace mirel {

void DiffCommands::RunDiff(const std::string& activeFile, const std::string& workingDir) {
  DiffForm initial = last_;
  // An empty file 1, as on the first run, is filled with the active file.
  if (initial.name1.empty()) initial.name1 = activeFile;
  Form form = DiffMergeForm(initial);
  // A cancelled form leaves last_ as it was, so the next run starts from the previous answers
  // again.
  if (host_.RunForm(form) != kIdOk) return;
  // last_ is stored before the comparison runs, so a refused or failed comparison still keeps what
  // was typed.
  last_ = ReadDiffForm(form);
  Show(RunDiffCommand(host_, last_, workingDir, normalise), last_, workingDir);
}

void DiffCommands::Show(DiffCommandOutcome outcome, const DiffForm& form,
                        const std::string& workingDir) {
  if (outcome.browser && windows.showBrowser) windows.showBrowser(std::move(outcome.browser));
  if (outcome.merge && windows.showMerge) windows.showMerge(std::move(outcome.merge));
  const bool wrote = outcome.action == DiffAction::Report || outcome.action == DiffAction::Patch;
  // Only kIdentical and kDifferent mean the file was written; kUnreadable, kInternalFailure and
  // kReportDeclined open nothing. A report opens form.report, and a patch opens form.output.
  if (wrote && (outcome.result == kIdentical || outcome.result == kDifferent) && windows.openFile)
    windows.openFile(outcome.action == DiffAction::Report ? form.report : form.output);
  // The outcome carries no request, so one is rebuilt from the form for the listing's later double
  // clicks.
  if (outcome.action == DiffAction::Directories && windows.showDirectories)
    windows.showDirectories(std::make_unique<DirectoryListing>(
        RequestFromForm(form, workingDir), std::move(outcome.directories)));
}

void DiffCommands::RunApplyPatch() {
  auto choose = [this](const char* title, bool save, const std::string& near) {
    FileChoice choice;
    choice.title = title;
    choice.save = save;
    // Each dialog starts in the directory of the file chosen just before; the first one has none.
    choice.directory = near.empty() ? std::string() : DirName(near);
    std::optional<std::string> name = host_.ChooseFile(choice);
    // A cancelled dialog gives "", which each caller below treats as a stop.
    return name.value_or("");
  };
  std::string patch = choose("Apply patch: the patch script", false, "");
  if (patch.empty()) return;
  std::string source = choose("Apply patch: the source file", false, patch);
  if (source.empty()) return;
  std::string result = choose("Apply patch: the result file", true, source);
  if (result.empty()) return;
  if (ApplyPatchScript(host_, patch, source, result) == 1 && windows.openFile)
    windows.openFile(result);
}

}  // namespace mirel
