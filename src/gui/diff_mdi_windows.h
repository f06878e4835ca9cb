#pragma once
// The diff browser, the merge and the directory lists as children of the frame's MDI area, listed
// in the window list with the editor windows.
#include <functional>
#include <string>

#include "diff/diff_windows.h"
#include "platform/host.h"

namespace mirel {

class DiffWindow;
class ListWindow;
class MergeWindow;
class QtMdi;

using OpenFile = std::function<void(const std::string&)>;

DiffWindow* OpenDiffWindow(QtMdi& mdi, Host& host, std::unique_ptr<DiffBrowser> browser);
// openResult opens the merged file in the editor.
MergeWindow* OpenMergeWindow(QtMdi& mdi, Host& host, std::unique_ptr<DiffMerge> merge,
                             OpenFile openResult);
// A double click on a name compares it (a browser window) or opens it (openFile).
ListWindow* OpenDirectoryWindow(QtMdi& mdi, Host& host,
                                std::unique_ptr<DirectoryListing> listing, OpenFile openFile);

// All of them, for the Diff/Merge command.
DiffWindows MdiDiffWindows(QtMdi& mdi, Host& host, OpenFile openFile);

}  // namespace mirel
