#pragma once
// Turning what the user typed into a revision: expanding symbolic names, then walking the tree
// from the head with the number, date, author and state limits.
#include <optional>
#include <string>
#include <vector>

#include "cms/cms_records.h"

namespace mirel {

class CmsReport;

// Symbolic fields replaced by their numbers, leading zeros dropped, a trailing "." dropped.
// Ends the operation with 124 or 125.
std::string ExpandRevisionText(CmsReport& report, const CmsHeader& header,
                               const std::string& typed);

struct RevisionQuery {
  std::string number;                 // expanded; empty: the default
  std::optional<std::string> date;    // not later than; none: now
  std::optional<std::string> author;  // compared without regard to case
  std::optional<std::string> state;
  bool quiet = false;  // 112, 113, 114 and 118 are not shown
};

struct Selection {
  RevisionNode* revision = nullptr;  // nullptr: refused with a message, nothing to do
  std::vector<RevisionNode*> path;   // from the head to the revision
};

// Ends the operation with 111, 112, 113, 115, 116, 120, 121 or 122; shows 114, 117, 118, 119
// or 123 and returns no revision.
Selection SelectRevision(CmsReport& report, const CmsHeader& header, const RevisionQuery& query);

}  // namespace mirel
