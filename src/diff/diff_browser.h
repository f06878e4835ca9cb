#pragma once
// The interactive browser: after a comparison with changes, a window titled "%s vs %s" shows
// both files side by side and steps through the changes. This is its content and behaviour;
// the host's side-by-side window shows it.
#include <memory>
#include <string>
#include <vector>

#include "diff/compare_files.h"
#include "diff/diff_request.h"
#include "platform/host.h"

namespace mirel {

// One file's side of the current change.
struct BrowserSide {
  std::string heading;             // "<file>: " and 52 or 53, or 418 "No text"
  std::vector<std::string> lines;  // numbered as in the report
  int context = 0;                 // how many of lines stand before the change (0 or 1)
  bool truncated = false;          // more than kShownLines lines
};

class DiffBrowser {
 public:
  // files must hold the two texts the changes were found in. Without changes (two revisions that
  // turn out identical) the panel says 4052 and both sides are empty.
  DiffBrowser(std::string name1, std::string name2, std::unique_ptr<FilePair> files,
              std::vector<ChangeRecord> changes);
  virtual ~DiffBrowser() = default;

  // "%s vs %s" unless another title was given.
  std::string Title() const;
  void SetTitle(std::string title) { title_ = std::move(title); }
  std::string Panel() const;  // 238 "Diff. %d de %d"
  int Current() const { return current_; }
  int Count() const { return static_cast<int>(changes_.size()); }
  // Only when Count() > 0.
  const ChangeRecord& Change() const { return changes_[current_]; }
  BrowserSide Side1() const;
  BrowserSide Side2() const;

  // Two stored revisions of one file can both move to the next or previous revision (Rev++,
  // Rev--); a browser on two plain files cannot. False when nothing moved.
  virtual bool StepsRevisions() const { return false; }
  virtual bool NextRevision() { return false; }
  virtual bool PreviousRevision() { return false; }

  // Step to the next or previous change; past either end 4022 or 4023 is shown and nothing
  // moves. A change with more than kShownLines lines on a side shows 230.
  bool Next(Host& host);
  bool Previous(Host& host);
  // Shows 230 when the current change is too long to show whole.
  void Arrive(Host& host) const;

 protected:
  // Shows another pair of texts, from their first change.
  void Reload(std::string name1, std::string name2, std::unique_ptr<FilePair> files,
              std::vector<ChangeRecord> changes);

  std::string name1_, name2_, title_;
  std::unique_ptr<FilePair> files_;
  std::vector<ChangeRecord> changes_;
  int current_ = 0;
};

// Reads and compares the request's files for a window on them: an unreadable file shows
// "InternalError %d" with 4053, identical files 4052 "Files identical"; nothing comes back then.
// result, when given, receives the comparison's result (kIdentical, kUnreadable ...).
std::unique_ptr<FilePair> CompareForWindow(Host& host, const DiffRequest& request,
                                           std::vector<ChangeRecord>& changes,
                                           int* result = nullptr);

// The browser on the request's files, or nothing (see CompareForWindow). The sides are headed
// with the names given, by default the files' own.
std::unique_ptr<DiffBrowser> OpenDiffBrowser(Host& host, const DiffRequest& request,
                                             std::string name1 = "", std::string name2 = "");

}  // namespace mirel
