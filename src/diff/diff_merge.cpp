/*
 * Implements the interactive merge on top of DiffBrowser's change list. StartMerge compares two
 * files, gives every change its delete and insert commands, and builds the merge. The user then
 * marks changes through Accept and Reject, or through AcceptCurrent and RejectCurrent. Finish
 * writes the result in one of two ways: it copies one file whole, or it writes the accepted
 * changes as a patch script to a temporary file and applies it to file 1.
 */
#include "diff/diff_merge.h"

#include <cstdio>

#include "diff/compare_files.h"
#include "diff/patch_script.h"
#include "diff/text_lines.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

constexpr unsigned kCopyAnyway = 4524;  // "No text from file %s was used, ... Copy anyway?"
constexpr unsigned kTwoFilesOnly = 4570;
constexpr unsigned kReadError = 141;
constexpr const char* kMergeFinished = "Merge finished";
constexpr const char* kResultTitle = "Merge result";

// A failed read or a failed write both show 141 and give false.
bool CopyFile(Host& host, const std::string& from, const std::string& to) {
  std::optional<std::string> bytes = ReadFileBytes(from);
  if (!bytes || !WriteFileBytes(to, *bytes)) {
    ErrorBox(host, kReadError);
    return false;
  }
  return true;
}

}  // namespace

void DiffMerge::Step() {
  // Stops on the last change, so marking the last one leaves it current instead of moving past the
  // end.
  if (current_ + 1 < Count()) ++current_;
}

void DiffMerge::AcceptCurrent() {
  Accept(current_);
  Step();
}

void DiffMerge::RejectCurrent() {
  Reject(current_);
  Step();
}

std::string DiffMerge::Decision() const { return Change().rejected ? "Rejected" : "Accepted"; }

std::string DiffMerge::AcceptedPatch() const {
  std::string out;
  for (const ChangeRecord& change : changes_)
    if (!change.rejected) out += change.deleteCommand + change.insertCommand;
  // The commands are joined in file order; the trailer's checksums 0 and 0 mean nothing is checked
  // when applying.
  return out + PatchTrailer(0, 0);
}

int DiffMerge::Finish(Host& host, const std::string& result, const std::string& tempDir,
                      const std::function<void(const std::string&)>& openResult) const {
  int accepted = 0;
  for (const ChangeRecord& change : changes_) accepted += !change.rejected;
  bool done = false;
  // With no change accepted the result is file 1, and with all accepted it is file 2. For example,
  // with 3 changes and 0 accepted, file 1 is taken and file 2 is named as unused.
  if (accepted == 0 || accepted == Count()) {
    // One file is taken whole: say so, and copy it when the user still wants the result.
    const std::string& unused = accepted == 0 ? name2_ : name1_;
    const std::string& taken = accepted == 0 ? name1_ : name2_;
    // Answering No returns 0 and writes nothing.
    if (!AskYesNo(host, FormatText(kCopyAnyway, unused.c_str(), taken.c_str()))) return 0;
    done = CopyFile(host, taken, result);
  } else {
    std::string patch = MakeTempFile(tempDir, "merge");
    // An empty name from MakeTempFile means no temporary file could be made.
    if (patch.empty() || !WriteFileBytes(patch, AcceptedPatch())) {
      ErrorBox(host, kReadError);
      return 0;
    }
    done = ApplyPatchScript(host, patch, name1_, result) == 1;
    // The temporary patch is removed whether the apply succeeded or not.
    std::remove(patch.c_str());
  }
  if (!done) return 0;
  StatusText(host, kMergeFinished);
  if (openResult) openResult(result);
  return 1;
}

int DiffMerge::FinishAsking(Host& host,
                            const std::function<void(const std::string&)>& openResult) const {
  FileChoice choice;
  choice.title = kResultTitle;
  // The dialog starts beside file 1. The temporary patch is then put beside the chosen result.
  choice.directory = DirName(name1_);
  choice.save = true;
  std::optional<std::string> result = host.ChooseFile(choice);
  if (!result || result->empty()) return 0;
  return Finish(host, *result, DirName(*result), openResult);
}

std::unique_ptr<DiffMerge> StartMerge(Host& host, DiffRequest request) {
  // The pattern test uses the names as typed; the directory test below uses the resolved files.
  bool pattern = request.typed1.find('*') != std::string::npos ||
                 request.typed2.find('*') != std::string::npos;
  if (pattern || IsDirectory(request.file1) || IsDirectory(request.file2)) {
    ErrorBox(host, kTwoFilesOnly);
    return nullptr;
  }
  std::vector<ChangeRecord> changes;
  std::unique_ptr<FilePair> files = CompareForWindow(host, request, changes);
  if (!files) return nullptr;
  DiffOptions commands;
  // A fresh DiffOptions with only mergeInteractively set, so DescribeChanges gives each change its
  // edit commands.
  commands.mergeInteractively = true;
  DescribeChanges(changes, files->Lines2(), commands);
  auto merge = std::make_unique<DiffMerge>(request.file1, request.file2, std::move(files),
                                           std::move(changes));
  merge->Arrive(host);
  return merge;
}

}  // namespace mirel
