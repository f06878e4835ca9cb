/*
 * Wraps diff browsers, merges and directory listings in windows added to the MDI area, the two
 * side-by-side kinds at a common default size. MdiDiffWindows bundles the three openers as
 * callbacks. A directory window uses that bundle too, so activating a name in a listing opens
 * further windows in the same area.
 */
#include "gui/diff_mdi_windows.h"

#include "diff/directory_listing.h"
#include "gui/list_window.h"
#include "gui/merge_window.h"
#include "gui/qt_mdi.h"

namespace mirel {
namespace {

const QSize kSideBySide(900, 420);

}  // namespace

DiffWindow* OpenDiffWindow(QtMdi& mdi, Host& host, std::unique_ptr<DiffBrowser> browser) {
  auto* window = new DiffWindow(host, std::move(browser));
  mdi.AddWindow(window, kSideBySide);
  return window;
}

MergeWindow* OpenMergeWindow(QtMdi& mdi, Host& host, std::unique_ptr<DiffMerge> merge,
                             OpenFile openResult) {
  auto* window = new MergeWindow(host, std::move(merge), std::move(openResult));
  mdi.AddWindow(window, kSideBySide);
  return window;
}

ListWindow* OpenDirectoryWindow(QtMdi& mdi, Host& host,
                                std::unique_ptr<DirectoryListing> listing, OpenFile openFile) {
  std::vector<ListColumn> columns;
  for (const NameList& names : listing->Lists()) columns.push_back({names.heading, names.rows});
  auto* window = new ListWindow(listing->Title(), columns);
  DiffWindows compare = MdiDiffWindows(mdi, host, std::move(openFile));
  // The listing moves into a shared pointer because the activation callback is a copyable function
  // and cannot hold a unique pointer; the listing then lives as long as the callback does.
  std::shared_ptr<DirectoryListing> shared = std::move(listing);
  window->onActivate = [&host, shared, compare](int column, int row) {
    shared->Activate(host, column, row, compare);
  };
  mdi.AddWindow(window, QSize(700, 360));
  return window;
}

DiffWindows MdiDiffWindows(QtMdi& mdi, Host& host, OpenFile openFile) {
  DiffWindows windows;
  // mdi and host are captured by reference, so both must outlive every window these callbacks
  // open.
  windows.showBrowser = [&mdi, &host](std::unique_ptr<DiffBrowser> browser) {
    OpenDiffWindow(mdi, host, std::move(browser));
  };
  windows.showMerge = [&mdi, &host, openFile](std::unique_ptr<DiffMerge> merge) {
    OpenMergeWindow(mdi, host, std::move(merge), openFile);
  };
  windows.showDirectories = [&mdi, &host, openFile](std::unique_ptr<DirectoryListing> listing) {
    OpenDirectoryWindow(mdi, host, std::move(listing), openFile);
  };
  windows.openFile = openFile;
  return windows;
}

}  // namespace mirel
