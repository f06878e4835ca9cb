/*
 * Opens or finds a file's document and brings it forward through the context's callbacks, and
 * selects a whole line with the caret at column 0.
 */
#include "editor/line_jump.h"

#include "editor/document_file.h"

namespace mirel {

Document* OpenAndActivate(EditorContext& ctx, DocumentList& documents, const std::string& path) {
  if (ctx.showFile) {
    ctx.showFile(path);
    // With a showFile callback, opening is left to it and the document is looked up by path
    // afterwards.
    return documents.Find(path, false);
  }
  Document* doc = OpenDocument(ctx, documents, path);
  if (doc && ctx.activateDocument) ctx.activateDocument(*doc);
  return doc;
}

void SelectLine(Document& doc, LineRecord* line) {
  // The ring head means past the end, so the last line is taken; in an empty document the last is
  // the head too, and nothing is selected.
  if (line == doc.Head()) line = doc.Last();
  if (line == doc.Head()) return;
  PositionSet& at = doc.Editing();
  at.caret = {line, 0};
  at.anchor = {line, line->length};
  at.desiredColumn = 0;
  doc.RequestRedraw(kRedrawAll);
}

}  // namespace mirel
