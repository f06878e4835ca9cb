#pragma once
// The number of a new revision at check-in, the revision its text is compared against, and
// linking the new node into the tree.
#include <optional>
#include <string>

#include "cms/cms_records.h"

namespace mirel {

class CmsReport;

struct NewRevision {
  enum class Kind { First, NewHead, OnBranch, NewBranch };
  Kind kind = Kind::First;
  std::string number;
  RevisionNode* base = nullptr;  // none for the first revision
};

// requested: the expanded number, may be empty. Ends the operation with 24 or 27; shows 26 or
// 29 and returns nothing (the check-in stops without a change). Changes nothing itself.
std::optional<NewRevision> ComputeNewRevision(CmsReport& report, const CmsHeader& header,
                                              const std::string& requested,
                                              const std::string& user);

// Makes the new node (date, author and state to be filled by the caller), links it where its
// kind says, and removes the user's lock on the base.
RevisionNode* AddNewRevision(CmsArchive& archive, const NewRevision& revision,
                             const std::string& user);

// The number of the next branch started at a revision (R.1.1, or R.(highest + 1).1).
std::string NewBranchNumber(const RevisionNode& branchPoint);

}  // namespace mirel
