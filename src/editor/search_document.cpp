/*
 * Walks a document's lines with a matcher, one line record at a time, keeping the cursor's record,
 * line number and column in step. The head record marks the end of the ring of lines. A forward
 * walk stops at the head, or wraps once to the first line when wrapping. A backward walk that
 * starts on the head begins at the end of the last line.
 */
#include "editor/search_document.h"

namespace mirel {

SearchCursor CursorAt(Document& doc, LineRecord* line, int column) {
  SearchCursor c;
  c.line = line;
  c.index = doc.LineNumber(line);
  c.column = column;
  c.origin = {line, column};
  return c;
}

namespace {

std::optional<DocumentMatch> Backwards(Document& doc, const SearchMatcher& matcher, SearchCursor& c) {
  // A cursor on the head starts from the end of the last line; an empty document has nothing to
  // search.
  if (c.line == doc.Head()) {
    if (doc.Empty()) return std::nullopt;
    c.line = doc.Last();
    c.index = doc.lineCount - 1;
    c.column = c.line->length;
  }
  for (;;) {
    if (auto m = matcher.Last(c.line->Text(), c.column)) return DocumentMatch{c.line, c.index, *m};
    if (c.line == doc.First()) return std::nullopt;
    c.line = c.line->prev;
    --c.index;
    c.column = c.line->length;
  }
}

}  // namespace

std::optional<DocumentMatch> NextMatch(Document& doc, const SearchMatcher& matcher, SearchCursor& c,
                                       SearchDirection direction) {
  if (direction == SearchDirection::Backwards) return Backwards(doc, matcher, c);
  const bool wrap = direction == SearchDirection::Wrap;
  for (;;) {
    if (c.line == doc.Head()) {
      if (!wrap || c.wrapped || doc.Empty()) return std::nullopt;
      c.wrapped = true;
      c.line = doc.First();
      c.index = 0;
      c.column = 0;
    }
    // After the wrap, the origin's line is searched only left of the origin column, so nothing is
    // found twice: with origin column 5, a match at 3 is returned, while one at 5 ends the walk.
    const bool atOrigin = c.wrapped && c.line == c.origin.line;
    auto m = matcher.First(c.line->Text(), c.column);
    if (m && (!atOrigin || m->column < c.origin.column)) return DocumentMatch{c.line, c.index, *m};
    if (atOrigin) return std::nullopt;
    c.line = c.line->next;
    ++c.index;
    c.column = 0;
  }
}

}  // namespace mirel
