#pragma once
// The edit primitives: every change of a document's text goes through them. They work at the
// caret of the document's editing position set (the active view), keep every registered
// position on its text, and return 1 on success, 0 when they refused or failed (after telling
// the user).
#include <string_view>

#include "editor/document.h"
#include "editor/editor_context.h"

namespace mirel {

// The longest line typing extends; longer lines are split at the caret first.
constexpr int kTypingLineLimit = 512;

// True (after saying so on the status line) when the document is read-only.
bool RefusedReadOnly(EditorContext& ctx, Document& doc);

// Types ch count times (overwrite mode, "}" out-dent and the line limit included).
int InsertChar(EditorContext& ctx, Document& doc, int ch, int count);
// Inserts text without line feeds at the caret; the caret moves behind it.
int InsertText(EditorContext& ctx, Document& doc, std::string_view text);
// Enter, count times; auto-indents when count is 1, autoIndent holds and EditorFlags asks for it.
int SplitLine(EditorContext& ctx, Document& doc, int count = 1, bool autoIndent = true);
// Appends the next line to the caret line; on the last line an empty line is removed.
int JoinLine(EditorContext& ctx, Document& doc);
// Deletes count characters forward, a line end counting as one; optionally onto the clipboard.
int DeleteForward(EditorContext& ctx, Document& doc, int count, bool toClipboard);
int DeleteLineRecord(EditorContext& ctx, Document& doc, LineRecord* line);

}  // namespace mirel
