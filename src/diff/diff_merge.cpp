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
constexpr unsigned kIdenticalText = 4052;
constexpr unsigned kReadError = 141;
constexpr int kMergeLoadFailure = 4053;
constexpr const char* kMergeFinished = "Merge finished";

bool CopyFile(Host& host, const std::string& from, const std::string& to) {
  std::optional<std::string> bytes = ReadFileBytes(from);
  if (!bytes || !WriteFileBytes(to, *bytes)) {
    ErrorBox(host, kReadError);
    return false;
  }
  return true;
}

}  // namespace

DiffMerge::DiffMerge(std::string file1, std::string file2, std::vector<ChangeRecord> changes)
    : file1_(std::move(file1)), file2_(std::move(file2)), changes_(std::move(changes)) {}

std::string DiffMerge::AcceptedPatch() const {
  std::string out;
  for (const ChangeRecord& change : changes_)
    if (!change.rejected) out += change.deleteCommand + change.insertCommand;
  return out + PatchTrailer(0, 0);
}

int DiffMerge::Finish(Host& host, const std::string& result, const std::string& tempDir,
                      const std::function<void(const std::string&)>& openResult) const {
  int accepted = 0;
  for (const ChangeRecord& change : changes_) accepted += !change.rejected;
  bool done = false;
  if (accepted == 0 || accepted == Count()) {
    // One file is taken whole: say so, and copy it when the user still wants the result.
    const std::string& unused = accepted == 0 ? file2_ : file1_;
    const std::string& taken = accepted == 0 ? file1_ : file2_;
    if (!AskYesNo(host, FormatText(kCopyAnyway, unused.c_str(), taken.c_str()))) return 0;
    done = CopyFile(host, taken, result);
  } else {
    std::string patch = MakeTempFile(tempDir, "merge");
    if (patch.empty() || !WriteFileBytes(patch, AcceptedPatch())) {
      ErrorBox(host, kReadError);
      return 0;
    }
    done = ApplyPatchScript(host, patch, file1_, result) == 1;
    std::remove(patch.c_str());
  }
  if (!done) return 0;
  StatusText(host, kMergeFinished);
  if (openResult) openResult(result);
  return 1;
}

std::unique_ptr<DiffMerge> StartMerge(Host& host, DiffRequest request) {
  bool pattern = request.typed1.find('*') != std::string::npos ||
                 request.typed2.find('*') != std::string::npos;
  if (pattern || IsDirectory(request.file1) || IsDirectory(request.file2)) {
    ErrorBox(host, kTwoFilesOnly);
    return nullptr;
  }
  request.options.changeList = true;
  request.options.mergeInteractively = true;
  int result = Compare(request, host);
  if (result == kUnreadable) InternalError(host, kMergeLoadFailure);
  if (result == kIdentical) InfoBox(host, kIdenticalText);
  if (result != kDifferent) return nullptr;
  return std::make_unique<DiffMerge>(request.file1, request.file2, std::move(request.changes));
}

}  // namespace mirel
