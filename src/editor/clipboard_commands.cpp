#include "editor/clipboard_commands.h"

#include "editor/edit_primitives.h"

namespace mirel {
namespace {

// True when a lies before b in the text.
bool Before(Document& doc, const Position& a, const Position& b) {
  if (a.line == b.line) return a.column < b.column;
  for (LineRecord* l = a.line; l != doc.Head(); l = l->next)
    if (l == b.line) return true;
  return b.line == doc.Head();
}

struct Range {
  Position start, end;
};

Range Ordered(Document& doc, const PositionSet& set) {
  if (Before(doc, set.anchor, set.caret)) return {set.anchor, set.caret};
  return {set.caret, set.anchor};
}

}  // namespace

std::string SelectedText(Document& doc, const PositionSet& set) {
  if (!set.HasSelection()) return "";
  Range r = Ordered(doc, set);
  std::string text;
  for (LineRecord* l = r.start.line;; l = l->next) {
    std::string_view line = l == doc.Head() ? std::string_view() : l->Text();
    std::size_t from = l == r.start.line ? static_cast<std::size_t>(r.start.column) : 0;
    std::size_t to = l == r.end.line ? static_cast<std::size_t>(r.end.column) : line.size();
    if (from < to && from < line.size()) text += line.substr(from, to - from);
    if (l == r.end.line || l == doc.Head()) break;
    text += '\n';
  }
  return text;
}

int DeleteSelection(EditorContext& ctx, Document& doc) {
  PositionSet& editing = doc.Editing();
  if (!editing.HasSelection()) return 0;
  const int count = static_cast<int>(SelectedText(doc, editing).size());
  editing.caret = Ordered(doc, editing).start;
  editing.anchor = {};
  return DeleteForward(ctx, doc, count, false);
}

int CopySelection(EditorContext& ctx, Document& doc) {
  PositionSet& editing = doc.Editing();
  if (!editing.HasSelection()) return 0;
  ctx.clipboard.Clear();
  ctx.clipboard.Append(SelectedText(doc, editing));
  ctx.clipboard.Export(ctx.host);
  return 1;
}

int CutSelection(EditorContext& ctx, Document& doc) {
  if (!CopySelection(ctx, doc)) return 0;
  if (doc.Has(kDocReadOnly)) return 1;
  return DeleteSelection(ctx, doc);
}

int Paste(EditorContext& ctx, Document& doc) {
  ctx.clipboard.Import(ctx.host);
  if (RefusedReadOnly(ctx, doc) || ctx.clipboard.Empty()) return 0;
  DeleteSelection(ctx, doc);
  const std::string text = ctx.clipboard.Text();
  int inserted = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view run = std::string_view(text).substr(start, end - start);
    if (!run.empty() && !InsertText(ctx, doc, run)) break;
    inserted += static_cast<int>(run.size());
    if (end == text.size() || !SplitLine(ctx, doc, 1, false)) break;
    ++inserted;
    start = end + 1;
  }
  doc.DropFlags(kDocCommentsValid | kDocColouringValid);
  return inserted;
}

}  // namespace mirel
