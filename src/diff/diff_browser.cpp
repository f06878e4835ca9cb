/*
 * Holds the state of the side-by-side change browser: the two texts in a FilePair, the list of
 * changes and the index of the current change. Side1 and Side2 build each side's heading and
 * numbered lines for that change. Next and Previous move the index and call Arrive, which warns
 * when a change is too long to show whole. CompareForWindow and OpenDiffBrowser produce a browser
 * only when both files read and differ, and show an info or error box otherwise. Subclasses that
 * step through revisions swap in new texts with Reload.
 */
#include "diff/diff_browser.h"

#include "diff/diff_report.h"
#include "diff/line_diff.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

constexpr unsigned kPanel = 238;  // "Diff. %d de %d"
constexpr unsigned kNoNext = 4022;
constexpr unsigned kNoPrevious = 4023;
constexpr unsigned kNoText = 418;
constexpr unsigned kIdenticalText = 4052;
constexpr unsigned kErase = 52;
constexpr unsigned kAdd = 53;
constexpr unsigned kTooMany = 230;
constexpr int kBrowserLoadFailure = 4053;

BrowserSide SideOf(const std::string& name, const TextLines& text, int start, int count, int first,
                   unsigned heading) {
  BrowserSide side;
  // A side with no lines, such as the deleted side of a pure insertion, gets only the "No text"
  // heading.
  if (count == 0) {
    side.heading = Text(kNoText);
    return side;
  }
  side.heading = name + ": " + FormatText(heading, count, first);
  side.lines = NumberedLines(text, start, count);
  // One line before the change is shown, except when the change starts at the file's first line.
  side.context = start > 0 ? 1 : 0;
  // This only marks the side; the warning itself comes from Arrive.
  side.truncated = count > kShownLines;
  return side;
}

}  // namespace

DiffBrowser::DiffBrowser(std::string name1, std::string name2, std::unique_ptr<FilePair> files,
                         std::vector<ChangeRecord> changes)
    : name1_(std::move(name1)),
      name2_(std::move(name2)),
      files_(std::move(files)),
      changes_(std::move(changes)) {}

void DiffBrowser::Reload(std::string name1, std::string name2, std::unique_ptr<FilePair> files,
                         std::vector<ChangeRecord> changes) {
  name1_ = std::move(name1);
  name2_ = std::move(name2);
  files_ = std::move(files);
  changes_ = std::move(changes);
  // The browser starts again at the first change of the new list.
  current_ = 0;
}

std::string DiffBrowser::Title() const {
  return title_.empty() ? name1_ + " vs " + name2_ : title_;
}

std::string DiffBrowser::Panel() const {
  // current_ counts from 0, so the first of three changes shows as "1 de 3".
  return Count() == 0 ? Text(kIdenticalText) : FormatText(kPanel, current_ + 1, Count());
}

BrowserSide DiffBrowser::Side1() const {
  // Without changes there is no element for Change() to return, so both sides stay empty.
  if (Count() == 0) return {};
  const ChangeRecord& c = Change();
  return SideOf(name1_, files_->Lines1(), c.start1, c.deleted, c.firstDeleted, kErase);
}

BrowserSide DiffBrowser::Side2() const {
  if (Count() == 0) return {};
  const ChangeRecord& c = Change();
  return SideOf(name2_, files_->Lines2(), c.start2, c.inserted, c.firstInserted, kAdd);
}

void DiffBrowser::Arrive(Host& host) const {
  if (Count() == 0) return;
  if (Change().deleted > kShownLines || Change().inserted > kShownLines) InfoBox(host, kTooMany);
}

bool DiffBrowser::Next(Host& host) {
  // At the last change the index stays put and 4022 is shown.
  if (current_ + 1 >= Count()) {
    InfoBox(host, kNoNext);
    return false;
  }
  ++current_;
  Arrive(host);
  return true;
}

bool DiffBrowser::Previous(Host& host) {
  if (current_ == 0) {
    InfoBox(host, kNoPrevious);
    return false;
  }
  --current_;
  Arrive(host);
  return true;
}

std::unique_ptr<FilePair> CompareForWindow(Host& host, const DiffRequest& request,
                                           std::vector<ChangeRecord>& changes, int* found) {
  int ignored = kIdentical;
  // Without a caller's pointer the result goes to a local, so every assignment below has a target.
  int& result = found ? *found : ignored;
  auto files = std::make_unique<FilePair>();
  if (!files->Load(request.file1, request.file2)) {
    result = kUnreadable;
    InternalError(host, kBrowserLoadFailure);
    return nullptr;
  }
  result = CompareLines(files->Lines1(), files->Lines2(),
                        {request.options.ignoreCase, request.options.ignoreSpaces}, changes);
  if (result == kInternalFailure) {
    InternalError(host, kClassTableFull);
    return nullptr;
  }
  // Identical files also yield null, so a caller can tell them from a failure only through result.
  if (result == kIdentical) {
    InfoBox(host, kIdenticalText);
    return nullptr;
  }
  return files;
}

std::unique_ptr<DiffBrowser> OpenDiffBrowser(Host& host, const DiffRequest& request,
                                             std::string name1, std::string name2) {
  std::vector<ChangeRecord> changes;
  std::unique_ptr<FilePair> files = CompareForWindow(host, request, changes);
  if (!files) return nullptr;
  // An empty name falls back to the path that was compared.
  auto browser = std::make_unique<DiffBrowser>(name1.empty() ? request.file1 : std::move(name1),
                                               name2.empty() ? request.file2 : std::move(name2),
                                               std::move(files), std::move(changes));
  // Called here so that a too-long first change is reported on opening, as Next and Previous do on
  // each move.
  browser->Arrive(host);
  return browser;
}

}  // namespace mirel
