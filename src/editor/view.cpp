/*
 * Ties a view's position set to its document. Construction starts from the document's saved caret,
 * anchor, top and desired column, then registers the set and counts the view; destruction reverses
 * both steps.
 */
#include "editor/view.h"

namespace mirel {

View::View(ChildId w, Document& d) : window(w), doc(&d) {
  set.caret = d.saved.caret;
  set.anchor = d.saved.anchor;
  set.top = d.saved.top;
  set.desiredColumn = d.saved.desiredColumn;
  // A caret or top with no line was never saved, so it falls back to the document's first line.
  if (!set.caret.line) set.caret = {d.First(), 0};
  if (!set.top.line) set.top = {d.First(), 0};
  d.Register(&set);
  ++d.viewCount;
}

View::~View() {
  doc->Unregister(&set);
  --doc->viewCount;
}

}  // namespace mirel
