/*
 * Rewrites the indentation of every line of a document as tabs or as spaces while keeping its
 * visual width. Each line's leading blanks are measured, rebuilt by IndentText and spliced in
 * place of the old ones. Columns are then clamped and the whole view redrawn.
 */
#include "editor/leading_blanks.h"

#include <string>

#include "editor/edit_primitives.h"
#include "editor/visual_width.h"
#include "shell/messages.h"

namespace mirel {
namespace {

int Convert(EditorContext& ctx, Document& doc, bool toTabs) {
  if (RefusedReadOnly(ctx, doc)) return 0;
  for (LineRecord* line = doc.First(); line != doc.Head(); line = line->next) {
    std::string_view text = line->Text();
    const int count = LeadingBlankCount(text);
    std::string_view blanks = text.substr(0, static_cast<std::size_t>(count));
    const bool hasTab = blanks.find('\t') != std::string_view::npos;
    const bool hasSpace = blanks.find(' ') != std::string_view::npos;
    const int width = VisualColumn(text, count, ctx.TabSize());
    // To tabs, a line is skipped when its blanks hold no space, or are only spaces narrower than
    // one tab (3 spaces with tab size 4). To spaces, a line is skipped when its blanks hold no
    // tab.
    if (toTabs ? (!hasSpace || (!hasTab && width < ctx.TabSize())) : !hasTab) continue;
    std::string replacement = IndentText(width, ctx.TabSize(), toTabs);
    if (replacement == blanks) continue;
    LineRecord* changed = doc.Splice(line, 0, count, replacement);
    if (!changed) {
      NoMemory(ctx.host);
      break;
    }
    // The loop goes on from the record Splice returned, so the next step follows that record's
    // link.
    line = changed;
  }
  // Carets and top lines keep their lines and columns.
  doc.ClampColumns();
  doc.MarkModified(kRedrawAll);
  return 1;
}

}  // namespace

int SpacesToTabs(EditorContext& ctx, Document& doc) { return Convert(ctx, doc, true); }
int TabsToSpaces(EditorContext& ctx, Document& doc) { return Convert(ctx, doc, false); }

}  // namespace mirel
