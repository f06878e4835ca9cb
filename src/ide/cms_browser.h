#pragma once
// The changes between two stored texts, shown as a form: both sides of the current change and
// buttons that step through the changes, and for two revisions of a file also Rev-- and Rev++.
// The function history lists the versions of one function and compares two of them the same way.
#include <string>
#include <vector>

namespace mirel {

class Host;
class RevisionDiff;
struct FunctionVersion;

namespace cms_browser {
enum : int {
  kTitle = 10, kPanel, kHeading1, kSide1, kHeading2, kSide2,
  kPreviousChange, kNextChange, kPreviousRevision, kNextRevision, kClose,
  kVersions = 30, kCompare,
};
}  // namespace cms_browser

// "Diff versions %s %s" with its changes; Rev++ and Rev-- compare the next or previous pair.
void ShowRevisionChanges(Host& host, RevisionDiff& diff);

// "Get all revisions": the versions in which the function changed, oldest first; Diff compares
// the chosen version with the one before it ("Diff: %s %s").
void ShowFunctionHistory(Host& host, const std::string& function,
                         const std::vector<FunctionVersion>& versions);

}  // namespace mirel
