/*
 * Presents a DirectoryComparison as three named lists and acts on double clicks. The in-both rows
 * carry each file's result. Activate finds a row by pane and index, and ignores rows out of range.
 * A pair in both directories is compared again from the stored request and shown in the browser. A
 * file in one directory only is opened in the editor.
 */
#include "diff/directory_listing.h"

#include "diff/diff_browser.h"
#include "platform/paths.h"

namespace mirel {
namespace {

std::string Described(const std::string& name, const std::vector<int>& results, size_t i) {
  if (i >= results.size()) return name;  // the user stopped before this one
  switch (results[i]) {
    case kIdentical:
      return name + "  (identical)";
    case kDifferent:
      return name + "  (different)";
    // Any other result, such as kUnreadable, kInternalFailure or kReportDeclined, shows as failed.
    default:
      return name + "  (failed)";
  }
}

}  // namespace

DirectoryListing::DirectoryListing(DiffRequest request, DirectoryComparison comparison)
    : request_(std::move(request)), comparison_(std::move(comparison)) {}

std::string DirectoryListing::Title() const { return "Differences between two directories"; }

std::vector<NameList> DirectoryListing::Lists() const {
  // The list indices come from DirectoryPane: kOnlyIn1, kOnlyIn2, kInBoth.
  std::vector<NameList> lists(3);
  lists[kOnlyIn1] = {"Only in " + request_.file1, comparison_.onlyIn1};
  lists[kOnlyIn2] = {"Only in " + request_.file2, comparison_.onlyIn2};
  lists[kInBoth].heading = "In both";
  for (size_t i = 0; i < comparison_.inBoth.size(); ++i)
    lists[kInBoth].rows.push_back(Described(comparison_.inBoth[i], comparison_.results, i));
  return lists;
}

void DirectoryListing::Activate(Host& host, int pane, int row, const DiffWindows& windows) const {
  // Gives null for a negative row or one past the end.
  auto at = [row](const std::vector<std::string>& names) -> const std::string* {
    return row >= 0 && row < static_cast<int>(names.size()) ? &names[row] : nullptr;
  };
  if (pane == kInBoth) {
    const std::string *one = at(comparison_.inBoth), *two = at(comparison_.inBoth2);
    if (!one || !two) return;
    DiffRequest each = request_;
    each.file1 = JoinPath(request_.file1, *one);
    each.file2 = JoinPath(request_.file2, *two);
    // The typed names become the full paths, so the browser does not see the directory patterns
    // the stored request held.
    each.typed1 = each.file1;
    each.typed2 = each.file2;
    // changeList keeps this comparison from writing an edit script file.
    each.options.changeList = true;
    std::unique_ptr<DiffBrowser> browser = OpenDiffBrowser(host, each);
    if (browser && windows.showBrowser) windows.showBrowser(std::move(browser));
    return;
  }
  const bool first = pane == kOnlyIn1;
  // Any other pane number does nothing.
  if (pane != kOnlyIn1 && pane != kOnlyIn2) return;
  const std::string* name = at(first ? comparison_.onlyIn1 : comparison_.onlyIn2);
  if (name && windows.openFile) windows.openFile(JoinPath(first ? request_.file1 : request_.file2, *name));
}

}  // namespace mirel
