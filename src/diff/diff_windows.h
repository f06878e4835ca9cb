#pragma once
// The windows the Diff/Merge command puts up. The core fills them and decides what they do; the
// front end shows them and passes on what the user does.
#include <functional>
#include <memory>
#include <string>

namespace mirel {

class DiffBrowser;
class DiffMerge;
class DirectoryListing;

struct DiffWindows {
  std::function<void(std::unique_ptr<DiffBrowser>)> showBrowser;   // "%s vs %s", side by side
  std::function<void(std::unique_ptr<DiffMerge>)> showMerge;       // the browser with decisions
  std::function<void(std::unique_ptr<DirectoryListing>)> showDirectories;
  std::function<void(const std::string&)> openFile;  // in the editor
};

}  // namespace mirel
