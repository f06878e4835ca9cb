/*
 * The editor owns one View per window, each showing a Document held in its DocumentList, and
 * exactly one view at a time may be active. MakeCurrent moves the caret, anchor, top and desired
 * column of the view it leaves into that document's saved set before switching. Closing runs
 * MayClose, then DetachView, and removes the document once no view shows it. Refresh, run after
 * each action, turns every view's redraw and scroll flags into changed rows and paint requests.
 * The context's overwrite hook logs replaced characters to the undo log against the active view's
 * caret.
 */
#include "editor/editor.h"

#include <algorithm>

#include "editor/document_file.h"
#include "editor/document_save.h"
#include "editor/view_motion.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

Editor::Editor(Host& host, BlockAllocator& allocator) : ctx(host, allocator), documents(allocator) {
  // The hook captures the editor and records at the active view's caret line and column; with no
  // active view nothing is recorded.
  ctx.recordOverwritten = [this](int ch) {
    if (!active_) return;
    undo.Record({active_->window, kUndoOverwritten, ch, 1, active_->CaretLineNumber(),
                 active_->set.caret.column, {}});
  };
}

Editor::~Editor() {
  views_.clear();  // views unregister from their documents before those go
}

View* Editor::OpenView(ChildId window, const std::string& path) {
  Document* doc = OpenDocument(ctx, documents, path);
  return doc ? &AttachView(window, *doc) : nullptr;
}

View& Editor::AttachView(ChildId window, Document& doc) {
  // Each view sits behind a unique_ptr, so the View pointer returned stays valid when the vector
  // grows.
  views_.push_back(std::make_unique<View>(window, doc));
  View* view = views_.back().get();
  ComputeMetrics(*view);
  MakeCurrent(*view);
  // The front-end hook runs last, when the view already has its metrics and is the active one.
  if (viewAttached) viewAttached(*view);
  return *view;
}

void Editor::DetachView(ChildId window) {
  auto it = std::find_if(views_.begin(), views_.end(), [&](const auto& v) { return v->window == window; });
  if (it == views_.end()) return;
  // Cleared before the erase so that active_ never points at a freed view; no other view is made
  // active in its place.
  if (active_ == it->get()) active_ = nullptr;
  views_.erase(it);
}

View* Editor::ViewOf(ChildId window) const {
  for (const auto& v : views_)
    if (v->window == window) return v.get();
  return nullptr;
}

void Editor::MakeCurrent(View& view) {
  if (active_ == &view) return;
  if (active_) {
    // The old view's places stay with its document while no view of it is active.
    PositionSet& saved = active_->doc->saved;
    saved.caret = active_->set.caret;
    saved.anchor = active_->set.anchor;
    saved.top = active_->set.top;
    saved.desiredColumn = active_->set.desiredColumn;
    active_->set.active = false;
  }
  active_ = &view;
  view.set.active = true;
  ComputeMetrics(view);
  view.RequestRedraw(kRedrawAll);
}

bool Editor::MayClose(View& view) {
  Document& doc = *view.doc;
  // Only the last window of a modified document that is not an internal buffer asks; every other
  // window closes without a question.
  if (doc.viewCount != 1 || !doc.Has(kDocModified) || doc.Has(kDocInternalBuffer)) return true;
  Answer a = AskYesNoCancel(ctx.host, FormatText(1209, ToLower(doc.name).c_str()));
  if (a == Answer::Cancel) return false;
  if (a == Answer::No) return true;
  MakeCurrent(view);
  // After Yes the window may close only when the save returns 1.
  return SaveDocument(ctx, doc) == 1;
}

bool Editor::CloseView(View& view, bool ask) {
  if (ask && !MayClose(view)) return false;
  Document& doc = *view.doc;
  DetachView(view.window);
  // The document reference stays usable after DetachView because the document is owned by the
  // list, not by the view.
  if (doc.viewCount == 0) documents.Remove(&doc);
  return true;
}

void Editor::ComputeMetrics(View& view) {
  ViewMetrics& m = view.metrics;
  // The max(1, …) keeps the row and column divisions below from dividing by zero.
  m.lineHeight = std::max(1, font.charHeight + font.externalLeading);
  m.charWidth = std::max(1, font.averageCharWidth);
  m.numbersWidth = 0;
  if (lineNumbers) {
    int digits = 1;
    // Counts the digits of the line count: 1234 lines gives 1234→123→12→1, four digits, and a
    // width of (4 + 1) character widths. Fewer than 1000 lines still get three digits plus one.
    for (int n = std::max(view.doc->lineCount, 1); n >= 10; n /= 10) ++digits;
    m.numbersWidth = (std::max(digits, 3) + 1) * m.charWidth;
  }
  m.leftMargin = ((view.levelDisplay || debugSession) ? kMarkMargin : 0) + m.numbersWidth;
  // At least two rows and two columns, however small the window.
  m.rows = std::max(2, view.clientHeight / m.lineHeight);
  m.columns = std::max(2, (view.clientWidth - m.leftMargin) / m.charWidth);
}

void Editor::SetClientSize(View& view, int width, int height) {
  view.clientWidth = width;
  view.clientHeight = height;
  ComputeMetrics(view);
  view.RequestRedraw(kRedrawAll);
}

std::string Editor::Title(const View& view) const {
  if (!view.doc->title.empty()) return view.doc->title;
  std::string title = ToLower(view.doc->name);
  if (view.doc->Has(kDocModified)) title += " *";
  return title;
}

std::string Editor::StatusText(View& view) {
  unsigned line = static_cast<unsigned>(view.CaretLineNumber() + 1);
  int column = view.set.caret.column + 1;
  std::string function;
  if (view.doc->language && functionAt) function = functionAt(*view.doc, view.set.caret.line);
  // For example "main 12:5", or "12:5" when no function name is found.
  if (!function.empty()) return Format("%s %u:%d", function.c_str(), line, column);
  return Format("%u:%d", line, column);
}

void Editor::Refresh() {
  if (active_) {
    KeepCaretVisible(*this, *active_);
    // Written only when it changes, so a command's own message stays until the caret moves.
    if (std::string status = StatusText(*active_); status != shownStatus_) {
      ctx.host.SetStatus(status);
      shownStatus_ = std::move(status);
    }
  }
  for (const auto& v : views_) {
    // A title is set only when it differs from the one shown.
    if (mdi && mdi->Title(v->window) != Title(*v)) mdi->SetTitle(v->window, Title(*v));
    NoteChangedRows(*v);
    if (!v->changed.Empty() && requestPaint) requestPaint(*v);
  }
}

void Editor::NoteChangedRows(View& view) {
  const std::uint16_t redraw = view.set.redraw;
  const std::uint16_t scroll = view.flags & (kViewScrolledUp | kViewScrolledDown);
  // Both the redraw bits and the scroll flags are cleared here, so each request is handled by one
  // Refresh only.
  view.set.redraw = 0;
  view.flags &= static_cast<std::uint16_t>(~scroll);
  ChangedRows& changed = view.changed;
  // An edit asks another window of the document for its caret line, which is not the edited
  // one there; rows noted before a scroll would move with it: such windows are drawn whole.
  if ((redraw & kRedrawAll) || (redraw && &view != active_) ||
      scroll == (kViewScrolledUp | kViewScrolledDown) || (scroll && !changed.Empty())) {
    changed = {0, ChangedRows::kAll, 0};
    return;
  }
  // After a one-line scroll up the old rows shift by one and only the rows from rows - 1 through
  // LastRow() are new; a scroll down exposes only row 0.
  if (scroll == kViewScrolledUp) {
    changed.shift = 1;
    changed.Add(view.metrics.rows - 1, view.LastRow());
  } else if (scroll == kViewScrolledDown) {
    changed.shift = -1;
    changed.Add(0, 0);
  }
  // The caret row is added after the shift, so it is counted in the scrolled position.
  if (redraw & kRedrawLine) changed.Add(view.caretRow, view.caretRow);
}

}  // namespace mirel
