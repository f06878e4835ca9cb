/*
 * Turns the Diff/Merge form into a DiffRequest and dispatches it. RequestFromForm splits wildcard
 * names into a directory and a pattern. RunDiffCommand picks one action from the options and from
 * whether each name counts as a directory. The checks run in a fixed order, and the first that
 * applies decides the outcome: merge with a directory, two directories, a mixed pair, file output
 * or patch, C syntax, merge, then the browser. The outcome records the action, the comparison
 * result and any window or merge started.
 */
#include "diff/diff_command.h"

#include "diff/compare_files.h"
#include "diff/diff_report.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

constexpr unsigned kDirectoryMismatch = 1168;  // "%s is a directory, but %s is not"
constexpr unsigned kIdenticalText = 4052;
constexpr int kBrowserLoadFailure = 4053;

bool IsDirectoryName(const DiffRequest& request, int which) {
  const std::string& typed = which == 1 ? request.typed1 : request.typed2;
  const std::string& name = which == 1 ? request.file1 : request.file2;
  // A typed name with a wildcard counts as a directory even when no such directory exists.
  return typed.find('*') != std::string::npos || IsDirectory(name);
}

// The changes found under C syntax, in the browser like any others.
void ShowCSyntaxChanges(Host& host, const DiffRequest& request, DiffCommandOutcome& outcome) {
  // Identical and unreadable results are announced here; only a difference goes on to a browser.
  if (outcome.result == kIdentical) InfoBox(host, kIdenticalText);
  if (outcome.result == kUnreadable) InternalError(host, kBrowserLoadFailure);
  if (outcome.result != kDifferent) return;
  auto files = std::make_unique<FilePair>();
  // The files are read again because the comparison kept no FilePair; if this fails, no browser is
  // made and nothing more is shown.
  if (!files->Load(request.file1, request.file2)) return;
  outcome.browser = std::make_unique<DiffBrowser>(request.file1, request.file2, std::move(files),
                                                  outcome.changes);
  outcome.browser->Arrive(host);
}

}  // namespace

void SplitPattern(const std::string& typed, const std::string& workingDir, std::string& dir,
                  std::string& pattern) {
  size_t cut = typed.find_last_of("/\\");
  // Without a separator, the pattern is taken relative to the working directory.
  if (cut == std::string::npos) {
    dir = workingDir;
    pattern = typed;
  } else {
    dir = cut == 0 ? typed.substr(0, 1) : typed.substr(0, cut);
    pattern = typed.substr(cut + 1);
  }
}

DiffRequest RequestFromForm(const DiffForm& form, const std::string& workingDir) {
  DiffRequest request;
  request.typed1 = form.name1;
  request.typed2 = form.name2;
  request.options = form.options;
  request.output = form.output;
  request.report = form.report;
  auto resolve = [&](const std::string& typed, std::string& file, std::string& pattern) {
    // Names without a wildcard go to file unchanged and leave the pattern empty.
    if (typed.find('*') != std::string::npos)
      SplitPattern(typed, workingDir, file, pattern);
    else
      file = typed;
  };
  resolve(form.name1, request.file1, request.pattern1);
  resolve(form.name2, request.file2, request.pattern2);
  return request;
}

DiffCommandOutcome RunDiffCommand(Host& host, const DiffForm& form, const std::string& workingDir,
                                  const CSyntaxNormaliser& normalise) {
  DiffCommandOutcome outcome;
  DiffRequest request = RequestFromForm(form, workingDir);
  bool dir1 = IsDirectoryName(request, 1), dir2 = IsDirectoryName(request, 2);
  // Checked before the directory cases, so that a merge where either name is a directory or
  // pattern never reaches CompareDirectories.
  if (request.options.mergeInteractively && (dir1 || dir2)) {
    // A merge makes one file of two: StartMerge refuses anything else with 4570.
    outcome.action = DiffAction::Merge;
    outcome.merge = StartMerge(host, request);
    return outcome;
  }
  if (dir1 && dir2) {
    outcome.action = DiffAction::Directories;
    outcome.result = CompareDirectories(host, request, outcome.directories);
    return outcome;
  }
  // For one directory and one file, the error box names the directory first, and the outcome keeps
  // its default action and result.
  if (dir1 != dir2) {
    ErrorBox(host, dir1 ? FormatText(kDirectoryMismatch, form.name1.c_str(), form.name2.c_str())
                        : FormatText(kDirectoryMismatch, form.name2.c_str(), form.name1.c_str()));
    return outcome;
  }
  if (request.options.resultToFile || request.options.generatePatch) {
    outcome.action = request.options.generatePatch ? DiffAction::Patch : DiffAction::Report;
    // Patch generation goes through Compare, which writes the script to request.output itself.
    outcome.result =
        request.options.generatePatch ? Compare(request, host) : WriteReport(host, request);
    return outcome;
  }
  if (request.options.assumeCSyntax) {
    // Without a normaliser, nothing is shown and the default outcome is returned.
    if (!normalise) return outcome;
    outcome.action = DiffAction::CSyntax;
    outcome.result = CompareCSyntax(host, request, normalise, outcome.changes);
    ShowCSyntaxChanges(host, request, outcome);
    return outcome;
  }
  if (request.options.mergeInteractively) {
    outcome.action = DiffAction::Merge;
    outcome.merge = StartMerge(host, request);
    // A started merge counts as a difference, and no merge counts as identical.
    outcome.result = outcome.merge ? kDifferent : kIdentical;
    return outcome;
  }
  outcome.action = DiffAction::Browser;
  outcome.browser = OpenDiffBrowser(host, request);
  // Here too the result follows from whether a browser came back, not from the comparison's own
  // value.
  outcome.result = outcome.browser ? kDifferent : kIdentical;
  return outcome;
}

}  // namespace mirel
