/*
 * Shows definition results in small read-only editor windows, one per definition name. Show reuses
 * the window whose stored result has the same name, or else creates a document and an MDI child
 * and attaches an editor view to them. Fill then reloads that document from the result, resets the
 * caret and scroll position, and resizes the child to fit the text. Of and Close find windows by
 * child id. Each Window owns its Document through a unique_ptr, so the document the view was
 * attached to keeps its address when the vector grows.
 */
#include "ide/short_display.h"

#include <algorithm>

#include "platform/paths.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// Room around the text for the window's frame and caption, in characters and lines.
constexpr int kFrameColumns = 3;
constexpr int kFrameLines = 3;
// A tab adds a fixed 7 columns wherever it stands; tab stops are not used.
constexpr int kTabColumns = 7;

// Without a title, the name and the lowered file name are joined: name "foo", file "Main.C" gives
// "foo - main.c".
std::string TitleOf(const DefinitionResult& r) {
  if (!r.title.empty()) return r.title;
  return r.name + Format(" - %s", ToLower(r.file).c_str());
}

}  // namespace

// Only the editor views are detached here.
ShortDisplays::~ShortDisplays() {
  for (Window& w : windows_) editor_.DetachView(w.id);
}

// Example: lines "a\tb" (1+7+1 = 9 columns) and "abc" (3) give 9 columns over 2 lines; with
// charWidth 8 and lineHeight 16 the size is (9+3)*8 = 96 by (2+3)*16 = 80. Empty text still counts
// as one line.
Rect ShortDisplays::SizeFor(const std::vector<std::string>& text, const ViewMetrics& metrics) {
  int columns = 0;
  for (const std::string& line : text) {
    int width = 0;
    for (char c : line) width += c == '\t' ? kTabColumns : 1;
    columns = std::max(columns, width);
  }
  int lines = std::max<int>(1, static_cast<int>(text.size()));
  return {0, 0, (columns + kFrameColumns) * metrics.charWidth, (lines + kFrameLines) * metrics.lineHeight};
}

void ShortDisplays::Fill(Window& w, const DefinitionResult& result) {
  w.result = result;
  Document& doc = *w.doc;
  doc.Clear();
  doc.title = TitleOf(result);
  doc.name = doc.title;
  for (const std::string& text : result.text) {
    LineRecord* line = NewLineRecord(doc.Allocator(), text);
    // If a line record cannot be allocated, filling stops and the window shows only the lines made
    // so far.
    if (!line) break;
    doc.Link(line, doc.Head());
  }
  doc.flags = kDocReadOnly | kDocInternalBuffer;
  doc.ResetAllPositions();
  if (View* view = editor_.ViewOf(w.id)) {
    view->set.caret = {doc.First(), 0};
    view->set.top = {doc.First(), 0};
    // An empty anchor leaves no selection from an earlier result.
    view->set.anchor = {};
    view->RequestRedraw(kRedrawAll);
  }
  // Just large enough for the text, where the window stands, within the client area.
  Rect area = mdi_.ClientArea();
  Rect at = mdi_.ChildRect(w.id);
  // Without a view, default metrics are used.
  Rect size = SizeFor(result.text, editor_.ViewOf(w.id) ? editor_.ViewOf(w.id)->metrics : ViewMetrics{});
  int width = std::min(size.Width(), area.Width());
  int height = std::min(size.Height(), area.Height());
  // The std::max(0, ...) keeps clamp's upper bound from falling below its lower bound when the
  // window is as wide as the area. Example: area 500 wide, window 200, left 400 gives left 300.
  int left = std::clamp(at.left, 0, std::max(0, area.Width() - width));
  int top = std::clamp(at.top, 0, std::max(0, area.Height() - height));
  mdi_.MoveChild(w.id, {left, top, left + width, top + height});
}

ChildId ShortDisplays::Show(const DefinitionResult& result) {
  // Only the name is compared, so a result with the same name from another file replaces the one
  // shown.
  auto it = std::ranges::find_if(windows_, [&](const Window& w) { return w.result.name == result.name; });
  if (it == windows_.end()) {
    Window w;
    w.doc = std::make_unique<Document>(editor_.ctx.allocator, TitleOf(result));
    w.id = mdi_.CreateChild(TitleOf(result));
    windows_.push_back(std::move(w));
    it = windows_.end() - 1;
    // The view is attached after the push_back, to the document the vector's element owns.
    editor_.AttachView(it->id, *it->doc);
  }
  Fill(*it, result);
  mdi_.SetTitle(it->id, it->doc->title);
  mdi_.Activate(it->id);
  if (View* view = editor_.ViewOf(it->id)) editor_.MakeCurrent(*view);
  return it->id;
}

const DefinitionResult* ShortDisplays::Of(ChildId window) const {
  for (const Window& w : windows_)
    if (w.id == window) return &w.result;
  return nullptr;
}

bool ShortDisplays::Close(ChildId window) {
  auto it = std::ranges::find_if(windows_, [&](const Window& w) { return w.id == window; });
  if (it == windows_.end()) return false;
  editor_.DetachView(window);
  mdi_.DestroyChild(window);
  windows_.erase(it);
  return true;
}

}  // namespace mirel
