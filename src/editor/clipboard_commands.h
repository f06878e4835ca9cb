#pragma once
// Copy, cut and paste between the selection of the editing position set and the clipboard.
#include <string>

#include "editor/document.h"
#include "editor/editor_context.h"

namespace mirel {

// The selected text, start before end, one line feed per line end ("" without a selection).
std::string SelectedText(Document& doc, const PositionSet& set);
// Deletes the selection (without copying); the caret ends at its start.
int DeleteSelection(EditorContext& ctx, Document& doc);
// Command 1112.
int CopySelection(EditorContext& ctx, Document& doc);
// Command 1111; on a read-only document it only copies.
int CutSelection(EditorContext& ctx, Document& doc);
// Command 1113: the number of characters inserted.
int Paste(EditorContext& ctx, Document& doc);

}  // namespace mirel
