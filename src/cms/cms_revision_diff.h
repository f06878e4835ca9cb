#pragma once
// "RevisionDiff": two stored revisions of a file (or one and the working file) compared line by
// line with blanks ignored, shown in the diff browser under "Diff versions %s %s"; Rev++ and
// Rev-- step both sides to the next or previous stored revision.
#include <memory>
#include <string>
#include <vector>

#include "diff/diff_browser.h"
#include "shell/temp_files.h"

namespace mirel {

struct CmsSession;

// The revisions of a CMS file in ascending order; 138 in a box when there are none.
std::vector<std::string> StoredRevisions(CmsSession& session, const std::string& file);

class RevisionDiff {
 public:
  // typed: none (the working file against the default revision), one (that revision against
  // the working file) or two revisions. Nothing when the command ends (its message shown).
  static std::unique_ptr<RevisionDiff> Open(CmsSession& session, const std::string& file,
                                            const std::vector<std::string>& typed);
  ~RevisionDiff();
  RevisionDiff(const RevisionDiff&) = delete;
  RevisionDiff& operator=(const RevisionDiff&) = delete;

  std::string Title() const;  // "Diff versions %s %s"
  // Nothing when the two sides are identical (4052 was shown).
  DiffBrowser* browser() const { return browser_.get(); }
  // Both sides one stored revision further (127 or 151 at the ends); false when nothing moved.
  bool NextRevision();
  bool PreviousRevision();

 private:
  RevisionDiff(CmsSession& session, std::string file) : session_(session), file_(std::move(file)) {}
  bool Compare(const std::string& left, const std::string& right);
  bool Step(int by);
  // The text of a side in a temporary file; "" names the working file itself.
  std::string SideFile(const std::string& revision);

  CmsSession& session_;
  std::string file_;
  std::vector<std::string> revisions_;
  std::string left_, right_;  // "" is the working file
  TempFiles temps_;
  std::unique_ptr<DiffBrowser> browser_;
};

}  // namespace mirel
