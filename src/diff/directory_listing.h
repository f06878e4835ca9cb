#pragma once
// The window of a directory comparison, "Differences between two directories": the three lists
// of names, and what a double click on a name does.
#include <string>
#include <vector>

#include "diff/diff_request.h"
#include "diff/diff_windows.h"
#include "diff/directory_compare.h"
#include "platform/host.h"

namespace mirel {

struct NameList {
  std::string heading;
  std::vector<std::string> rows;
};

enum DirectoryPane { kOnlyIn1, kOnlyIn2, kInBoth };

class DirectoryListing {
 public:
  // request: the one the directories were compared with.
  DirectoryListing(DiffRequest request, DirectoryComparison comparison);

  std::string Title() const;  // "Differences between two directories"
  // Only in directory 1, only in directory 2, in both (with what their comparison found).
  std::vector<NameList> Lists() const;

  // A double click on row of pane: a file in both directories is compared again with the same
  // options and shown in the browser; a file in one directory only is opened in the editor.
  void Activate(Host& host, int pane, int row, const DiffWindows& windows) const;

 private:
  DiffRequest request_;
  DirectoryComparison comparison_;
};

}  // namespace mirel
