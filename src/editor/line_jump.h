#pragma once
// Taking the user to a line of a file: the file opened (or its open document taken), its window
// brought to the front and the line selected with the caret at its start.
#include <string>

#include "editor/document_list.h"
#include "editor/editor_context.h"

namespace mirel {

// The document of a file, its window in front; null when the file cannot be opened.
Document* OpenAndActivate(EditorContext& ctx, DocumentList& documents, const std::string& path);
// Selects a line (a line past the end selects the last one).
void SelectLine(Document& doc, LineRecord* line);

}  // namespace mirel
