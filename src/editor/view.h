#pragma once
// One editor window's view of a document: its top line, caret and selection (a position set
// registered with the document, so every edit keeps them on their text), the horizontal offset
// and the window metrics it draws with.
#include <cstdint>

#include "editor/document.h"
#include "editor/position.h"
#include "platform/canvas.h"
#include "platform/mdi_client.h"

namespace mirel {

// View flags besides the redraw requests the position set carries (kRedrawLine, kRedrawAll).
constexpr std::uint16_t kViewCaretMoved = 2;
constexpr std::uint16_t kViewOverwrite = 0x20;
constexpr std::uint16_t kViewScrolledUp = 0x100;    // only the uncovered bottom row is new
constexpr std::uint16_t kViewScrolledDown = 0x200;  // only the uncovered top row is new

// Line flags the view reads (the document keeps them with the line).
constexpr std::uint8_t kLineBookmark = 4;
constexpr std::uint8_t kLineInactive = 8;       // excluded by the preprocessor: drawn grey
constexpr std::uint8_t kLineDebuggerMark = 0x40;

constexpr Colour kInactiveGrey = 0x808080;
constexpr Colour kLineNumberGrey = 0x909090;
constexpr Colour kDebuggerRed = 0x0000C0;
constexpr Colour kFortranMark = 0xFF00FF;
constexpr Colour kMarginMark = 0xFFFF80;

// The longest part of a line a row shows.
constexpr int kRowChars = 498;
// The margin left free for marks while the level display or a debug session is on.
constexpr int kMarkMargin = 20;

struct ViewMetrics {
  int lineHeight = 15;
  int charWidth = 8;
  int rows = 2;
  int columns = 2;
  int leftMargin = 0;    // the marks' margin and the line numbers together
  int numbersWidth = 0;  // the line numbers' part, at the margin's right; 0 when they are off
};

// The rows of a window that changed since its front end last took them, [first, last] (a last of
// kAll: the whole window), and a move of the window's contents by one row (1 up, -1 down) to make
// before those rows are drawn.
struct ChangedRows {
  static constexpr int kAll = 1 << 20;
  int first = 0, last = -1;
  int shift = 0;

  bool Empty() const { return last < first && shift == 0; }
  bool Whole() const { return first == 0 && last >= kAll; }
  void Add(int from, int to) {
    if (last < first) {
      first = from;
      last = to;
    } else {
      first = first < from ? first : from;
      last = last > to ? last : to;
    }
  }
};

struct View {
  View(ChildId window, Document& doc);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  ChildId window;
  Document* doc;
  PositionSet set;  // caret, anchor, top line, desired column, redraw requests
  int horizontalOffset = 0;
  int caretRow = 0;
  // During the steps of a smooth scroll: the pixels the rows stand below (positive) or above
  // (negative) their places; 0 otherwise.
  int pixelShift = 0;
  std::uint16_t flags = kRedrawAll;
  bool levelDisplay = false;
  int clientWidth = 0, clientHeight = 0;
  ViewMetrics metrics;
  ChangedRows changed;  // filled by Editor::Refresh, emptied by the front end
  // A drag selection in progress, and where the pointer is while it is outside the window.
  bool dragging = false;
  int dragY = 0;

  bool Overwrite() const { return (flags & kViewOverwrite) != 0; }
  int CaretLineNumber() const { return doc->LineNumber(set.caret.line); }
  int TopLineNumber() const { return doc->LineNumber(set.top.line); }
  void RequestRedraw(std::uint16_t what) { set.redraw |= what; }
  // The last row any part of which lies inside the window.
  int LastRow() const {
    const int partial = clientHeight > 0 ? (clientHeight - 1) / metrics.lineHeight : 0;
    return metrics.rows - 1 > partial ? metrics.rows - 1 : partial;
  }
};

}  // namespace mirel
