#pragma once
// The interactive merge: the user steps through the changes and marks each one rejected (keep
// file 1) or accepted (take file 2); the result is file 1 with the accepted changes applied.
// This is its content and behaviour; the host's merge window shows it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diff/diff_browser.h"
#include "diff/diff_request.h"
#include "platform/host.h"

namespace mirel {

// The merge steps through the changes as the browser does.
class DiffMerge : public DiffBrowser {
 public:
  // changes: found with mergeInteractively (they carry their commands); all start accepted.
  using DiffBrowser::DiffBrowser;

  const ChangeRecord& Change(int i) const { return changes_[i]; }
  using DiffBrowser::Change;
  void Accept(int i) { changes_[i].rejected = false; }
  void Reject(int i) { changes_[i].rejected = true; }
  // Marks the current change and moves on to the next one, when there is one, without a word.
  void AcceptCurrent();
  void RejectCurrent();
  // What is decided for the current change: "Accepted" or "Rejected".
  std::string Decision() const;

  // The patch script of the accepted changes, with checksums 0 and 0 (nothing is checked).
  std::string AcceptedPatch() const;

  // Writes the merged text to result. When every change was rejected (or every one accepted)
  // the user is asked 4524 whether to copy file 1 (or file 2) as it is. On success the status
  // line says "Merge finished" and openResult is called with the result's name. 1 on success.
  // The patch goes through a temporary file in tempDir, deleted afterwards.
  int Finish(Host& host, const std::string& result, const std::string& tempDir,
             const std::function<void(const std::string&)>& openResult) const;
  // Finish, with the result's name chosen by the user first (0 when that is cancelled).
  int FinishAsking(Host& host, const std::function<void(const std::string&)>& openResult) const;

 private:
  void Step();
};

// Compares the request's two files for merging. A name that is a directory or holds a pattern
// shows 4570 "Merge works with 2 files only"; identical files show 4052; unreadable ones
// "InternalError %d" with 4053. Nothing is returned then.
std::unique_ptr<DiffMerge> StartMerge(Host& host, DiffRequest request);

}  // namespace mirel
