#pragma once
// "RevisionDiff": two stored revisions of a file (or one and the working file) compared line by
// line with blanks ignored: a diff browser titled "Diff versions %s %s" whose Rev++ and Rev--
// step both sides to the next or previous stored revision.
#include <memory>
#include <string>
#include <vector>

#include "diff/diff_browser.h"
#include "shell/temp_files.h"

namespace mirel {

struct CmsSession;

// The revisions of a CMS file in ascending order; 138 in a box when there are none.
std::vector<std::string> StoredRevisions(CmsSession& session, const std::string& file);

class RevisionDiff : public DiffBrowser {
 public:
  // typed: none (the working file against the default revision), one (that revision against
  // the working file) or two revisions. Nothing when the command ends (its message shown); no
  // changes when the two sides are identical (4052 was shown).
  static std::unique_ptr<RevisionDiff> Open(CmsSession& session, const std::string& file,
                                            const std::vector<std::string>& typed);

  // The title is "Diff versions %s %s"; both sides move one stored revision further (127 or 151
  // at the ends).
  bool StepsRevisions() const override { return true; }
  bool NextRevision() override;
  bool PreviousRevision() override;

 private:
  RevisionDiff(CmsSession& session, std::string file)
      : DiffBrowser("", "", nullptr, {}), session_(session), file_(std::move(file)) {}
  bool Compare(const std::string& left, const std::string& right);
  bool Step(int by);
  // The text of a side in a temporary file; "" names the working file itself.
  std::string SideFile(const std::string& revision, TempFiles& temps);
  // How a side is named in the title and the headings.
  std::string SideName(const std::string& side) const;

  CmsSession& session_;
  std::string file_;
  std::vector<std::string> revisions_;
  std::string left_, right_;  // "" is the working file
};

}  // namespace mirel
