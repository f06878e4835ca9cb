/*
 * Gives the frame integer handles for the editor's Document objects and answers its questions by
 * reading or changing each document's flags, line records and position set. A document gets its id
 * the first time it is seen, and an id-to-pointer map turns every later call back into the
 * pointer. When an editor is set, windows attach and detach views through it. Clipboard calls go
 * to the context's clipboard. ConnectEditor hooks the editor's callbacks to the application, so a
 * document can activate its window, an executable can go to the debugger and settings reach the
 * editor.
 */
#include "ide/editor_documents.h"

#include <cctype>

#include "editor/clipboard_commands.h"
#include "editor/document_file.h"
#include "editor/document_save.h"
#include "ide/application.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// Letters, digits and underscore count. The cast to unsigned char keeps std::isalnum defined for
// bytes above 127.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// Unknown ids, 0 among them, give nullptr. Open, ShownIn, Close and WordAtCaret's callers check
// for this, but the accessors below expect the id of an open document.
Document* EditorDocuments::Get(DocumentId doc) const {
  auto it = ids_.find(doc);
  return it == ids_.end() ? nullptr : it->second;
}

// The linear search keeps one id per document. An unseen pointer takes next_, which starts at 1
// and only grows, so no document gets 0 and ids are not reused. Example: opening two documents
// gives 1 and 2; closing 1 and then opening another gives 3.
DocumentId EditorDocuments::IdOf(Document* doc) {
  for (const auto& [id, d] : ids_)
    if (d == doc) return id;
  ids_[next_] = doc;
  return next_++;
}

// A failed open returns 0, which never maps to a document because ids start at 1.
DocumentId EditorDocuments::Open(const std::string& path) {
  Document* doc = OpenDocument(ctx_, list_, path);
  return doc ? IdOf(doc) : 0;
}

// Does nothing for an unknown id or while no editor is set.
void EditorDocuments::ShownIn(DocumentId doc, ChildId window) {
  if (Document* d = Get(doc); d && editor_) editor_->AttachView(window, *d);
}

// With no editor, or no view for the window, closing is always allowed.
bool EditorDocuments::MayCloseWindow(ChildId window) {
  View* view = editor_ ? editor_->ViewOf(window) : nullptr;
  return !view || editor_->MayClose(*view);
}

void EditorDocuments::WindowClosed(ChildId window) {
  if (editor_) editor_->DetachView(window);
}

// The id is dropped only when the list's Remove succeeds, so a document the list keeps can still
// be reached by its id.
void EditorDocuments::Close(DocumentId doc) {
  if (Document* d = Get(doc); d && list_.Remove(d)) ids_.erase(doc);
}

std::string EditorDocuments::Name(DocumentId doc) const { return Get(doc)->name; }

// Dropping the internal-buffer flag makes Internal false, so the renamed document is offered for
// saving.
void EditorDocuments::Rename(DocumentId doc, const std::string& path) {
  Document* d = Get(doc);
  d->name = path;
  d->DropFlags(kDocInternalBuffer);
}

// SaveDocument's result counts as success only when it equals 1.
bool EditorDocuments::Save(DocumentId doc) { return SaveDocument(ctx_, *Get(doc)) == 1; }

bool EditorDocuments::Modified(DocumentId doc) const { return Get(doc)->Has(kDocModified); }

void EditorDocuments::SetModified(DocumentId doc) { Get(doc)->MarkModified(kRedrawAll); }

bool EditorDocuments::Internal(DocumentId doc) const { return Get(doc)->Has(kDocInternalBuffer); }

bool EditorDocuments::ReadOnly(DocumentId doc) const { return Get(doc)->Has(kDocReadOnly); }

bool EditorDocuments::CSource(DocumentId doc) const { return Get(doc)->Has(kDocCSource); }

bool EditorDocuments::HasSelection(DocumentId doc) const { return Get(doc)->Editing().HasSelection(); }

int EditorDocuments::LineCount(DocumentId doc) const { return Get(doc)->lineCount; }

// This value is counted from 0 and is 0 when no top line is set. ScrollTo takes the same
// numbering, while CaretLine and GoToLine count from 1.
int EditorDocuments::TopLine(DocumentId doc) const {
  Document* d = Get(doc);
  const Position& top = d->Editing().top;
  return top.line ? d->LineNumber(top.line) : 0;
}

// Clamps to 0 through lineCount-1. With 10 lines, -3 scrolls to 0 and 25 scrolls to 9. An empty
// document has no line to point at, so it is left alone.
void EditorDocuments::ScrollTo(DocumentId doc, int topLine) {
  Document* d = Get(doc);
  if (d->Empty()) return;
  int last = d->lineCount - 1;
  d->Editing().top = {d->LineAt(topLine < 0 ? 0 : topLine > last ? last : topLine), 0};
  d->RequestRedraw(kRedrawAll);
}

// Adds 1 to LineNumber to count from 1, and reports 1 when there is no caret line.
int EditorDocuments::CaretLine(DocumentId doc) const {
  Document* d = Get(doc);
  const Position& caret = d->Editing().caret;
  return caret.line ? d->LineNumber(caret.line) + 1 : 1;
}

// Turns a line counted from 1 into a clamped index. With 10 lines, 0 gives index 0, 10 gives 9 and
// 50 gives 9. Clearing the anchor cancels the selection, and a desiredColumn of 0 starts later
// vertical moves at the first column.
void EditorDocuments::GoToLine(DocumentId doc, int line) {
  Document* d = Get(doc);
  if (d->Empty()) return;
  PositionSet& set = d->Editing();
  int index = line < 1 ? 0 : line > d->lineCount ? d->lineCount - 1 : line - 1;
  set.anchor = {};
  set.caret = {d->LineAt(index), 0};
  set.desiredColumn = 0;
  d->RequestRedraw(kRedrawAll);
}

// When a record cannot be allocated, it reports NoMemory and returns before MarkModified. Lines
// already linked stay in the document.
void EditorDocuments::AppendLines(DocumentId doc, const std::vector<std::string>& lines) {
  Document* d = Get(doc);
  for (const auto& text : lines) {
    LineRecord* line = NewLineRecord(d->Allocator(), text);
    if (!line) {
      NoMemory(ctx_.host);
      return;
    }
    d->Link(line, d->Head());
  }
  d->MarkModified(kRedrawAll);
}

void EditorDocuments::Redraw(DocumentId doc) { Get(doc)->RequestRedraw(kRedrawAll); }

// Returns an empty list until findFunctions is set.
std::vector<FunctionLine> EditorDocuments::Functions(DocumentId doc) const {
  return findFunctions ? findFunctions(*Get(doc)) : std::vector<FunctionLine>{};
}

// Scans outward from the caret column, clamped to the line length, over identifier characters.
// Example: for "x = foo_bar(1)" with the caret at column 6, begin stops at 4 and end at 11, giving
// "foo_bar". A caret between two non-identifier characters gives "".
std::string EditorDocuments::WordAtCaret(DocumentId doc) const {
  Document* d = Get(doc);
  const Position& caret = d->Editing().caret;
  // No caret line, or a caret on the head record, gives "".
  if (!caret.line || caret.line == d->Head()) return {};
  std::string_view text = caret.line->Text();
  size_t at = std::min(static_cast<size_t>(caret.column), text.size());
  size_t begin = at, end = at;
  while (begin > 0 && IsIdentifierChar(text[begin - 1])) --begin;
  while (end < text.size() && IsIdentifierChar(text[end])) ++end;
  return std::string(text.substr(begin, end - begin));
}

// The qualified name calls the free function of that name, not this member.
void EditorDocuments::CopySelection(DocumentId doc) { mirel::CopySelection(ctx_, *Get(doc)); }

void EditorDocuments::ClearClipboard() { ctx_.clipboard.Clear(); }

bool EditorDocuments::ClipboardEmpty() const { return ctx_.clipboard.Empty(); }

void EditorDocuments::ImportClipboard() { ctx_.clipboard.Import(ctx_.host); }

void EditorDocuments::ExportClipboard() { ctx_.clipboard.Export(ctx_.host); }

// Success only when the result equals 1.
bool EditorDocuments::WriteClipboardToFile(const std::string& path) {
  return mirel::WriteClipboardToFile(ctx_, path) == 1;
}

// The id goes through Get, so 0 or an unknown id passes nullptr as the active document.
void EditorDocuments::CheckChangedOnDisk(DocumentId active) {
  CheckForChanges(ctx_, list_, Get(active));
}

// The callbacks hold app, ctx and documents by reference, so all three must outlive the context's
// callbacks and the application's hooks.
void ConnectEditor(Application& app, EditorContext& ctx, EditorDocuments& documents) {
  ctx.activateDocument = [&app, &documents](Document& doc) {
    // IdOf gives the document an id if it has none. A document with no window activates nothing.
    if (const DocumentWindow* w = app.WindowOf(documents.IdOf(&doc))) app.Mdi().Activate(w->window);
  };
  ctx.openExecutable = [&app](const std::string& path) {
    if (app.Hooks().debugExecutable)
      app.Hooks().debugExecutable(path, "");
    else
      StatusText(app.GetHost(), "The debugger is not available yet");
  };
  // Only the editor flags and the tab size are copied from the settings.
  app.Hooks().settingsLoaded = [&ctx](const Settings& s) {
    ctx.editorFlags = s.editorFlags;
    ctx.tabsize = s.tabsize;
  };
}

}  // namespace mirel
