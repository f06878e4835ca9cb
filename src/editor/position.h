#pragma once
// Places in a document's text. Every holder registers its positions with the document so that
// each edit keeps them on the same text.
#include <cstdint>

namespace mirel {

struct LineRecord;

// A line and a character index into it. A null line means no position (an anchor without a
// selection); the document's ring head stands for the place after the last line.
struct Position {
  LineRecord* line = nullptr;
  int column = 0;
};

// A multi-line comment as the colouring keeps it: from its start to its end.
struct CommentSpan {
  Position start, end;
};

// Redraw requests that edits leave for the views.
constexpr std::uint16_t kRedrawLine = 4;
constexpr std::uint16_t kRedrawAll = 8;

// What a view keeps in a document, or the document itself while no view of it is active.
struct PositionSet {
  Position caret;
  Position anchor;  // line null: no selection
  Position top;     // the first line shown; its column is unused
  int desiredColumn = 0;
  // The set the user edits at: its caret follows text typed at the caret. At most one
  // registered set of a document is active; without one the document's own set is.
  bool active = false;
  std::uint16_t redraw = 0;

  bool HasSelection() const { return anchor.line != nullptr; }
};

}  // namespace mirel
