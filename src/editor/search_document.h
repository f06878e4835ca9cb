#pragma once
// Walking a document's lines with a matcher: forwards to the end, backwards to the start, or
// forwards round the end back to where the walk began. A match never crosses a line end.
#include <optional>

#include "editor/document.h"
#include "editor/search_matcher.h"

namespace mirel {

enum class SearchDirection { Forwards, Backwards, Wrap };

struct DocumentMatch {
  LineRecord* line = nullptr;
  int index = 0;  // the line's number from 0
  LineMatch match;
};

// Where a walk stands. `origin` is where it began: a wrapping walk stops when it reaches it
// again. The holder registers `origin` with the document when the text changes during the walk.
struct SearchCursor {
  LineRecord* line = nullptr;
  int index = 0;
  int column = 0;
  bool wrapped = false;
  Position origin;
};

// A cursor at a line and column of the document.
SearchCursor CursorAt(Document& doc, LineRecord* line, int column);

// The next match in the direction from the cursor, or none. Forwards (and wrapping) a match
// starts at or after the cursor; backwards it ends at or before it and starts before it. The
// cursor stays where the match was found.
std::optional<DocumentMatch> NextMatch(Document& doc, const SearchMatcher& matcher,
                                       SearchCursor& cursor, SearchDirection direction);

}  // namespace mirel
