/*
 * Caret placement and scrolling for one view. SetCaret is where every move here stores the caret,
 * clamps its column and raises kViewCaretMoved, while GoToLineNumber, MoveCaretLines, ScrollLines
 * and ScrollPage choose the line. The desired column is kept as a visual column, so vertical moves
 * across tabs or short lines return to the same screen column through ColumnAtVisual.
 * KeepCaretVisible then moves the top line and horizontal offset and records caretRow, which
 * CaretRect reads, so it must run before CaretRect. The scroll bar's state and commands are built
 * on these moves.
 */
#include "editor/view_motion.h"

#include <algorithm>
#include <cstdlib>

#include "editor/editor.h"
#include "editor/visual_width.h"

namespace mirel {

// The head record closes the circular line list and has no text of its own, so it reads as empty,
// like a null line.
std::string_view LineText(const Document& doc, const LineRecord* line) {
  return line == nullptr || line == const_cast<Document&>(doc).Head() ? std::string_view() : line->Text();
}

// Steps past each character whose end lies at or before the visual column. Example with tab size 4
// and text "\tab": visual 5 gives column 2 ('b' starts at 5); visual 2 falls inside the tab and
// gives column 0.
int ColumnAtVisual(std::string_view text, int visual, int tabsize) {
  int column = 0;
  while (column < static_cast<int>(text.size()) && VisualColumn(text, column + 1, tabsize) <= visual)
    ++column;
  return column;
}

// Columns past the line end clamp to its length, and a caret on the head gets column 0. Vertical
// moves pass keepDesired so a pass through a short line does not shorten the column they return
// to.
void SetCaret(Editor& editor, View& view, LineRecord* line, int column, bool keepDesired) {
  std::string_view text = LineText(*view.doc, line);
  column = std::clamp(column, 0, static_cast<int>(text.size()));
  if (view.set.caret.line != line) view.RequestRedraw(kRedrawLine);
  view.set.caret = {line, column};
  if (!keepDesired) view.set.desiredColumn = VisualColumn(text, column, editor.ctx.TabSize());
  view.flags |= kViewCaretMoved;
}

// An empty document has only the head, which takes the caret. Otherwise the line number clamps to
// the last line, and SetCaret clamps the column.
void GoToLineNumber(Editor& editor, View& view, int line, int column) {
  Document& doc = *view.doc;
  if (doc.Empty()) {
    SetCaret(editor, view, doc.Head(), 0);
    return;
  }
  line = std::clamp(line, 0, doc.lineCount - 1);
  SetCaret(editor, view, doc.LineAt(line), column);
}

// The walk stops at either end of the text, and a partial move still counts: a delta of 5 on the
// second-last line moves one line and returns true. False comes only when no line was passed.
bool MoveCaretLines(Editor& editor, View& view, int delta) {
  Document& doc = *view.doc;
  LineRecord* line = view.set.caret.line;
  if (doc.Empty() || line == doc.Head()) return false;
  int moved = 0;
  for (; delta > 0 && line->next != doc.Head(); --delta, ++moved) line = line->next;
  for (; delta < 0 && line->prev != doc.Head(); ++delta, ++moved) line = line->prev;
  if (moved == 0) return false;
  int column = ColumnAtVisual(line->Text(), view.set.desiredColumn, editor.ctx.TabSize());
  SetCaret(editor, view, line, column, true);
  return true;
}

namespace {

// A one-line scroll drawn in SubScroll steps: the rows slide towards their new places a part of
// a line at a time. The new top line is already set. False when no steps were drawn.
bool DrawScrollSteps(Editor& editor, View& view, int direction) {
  // Each step draws the rows shifted by a shrinking pixel amount. With a line height of 16 and 4
  // steps, the shifts are 12, 8 and 4, and the caller's normal paint afterwards draws shift 0.
  // Fewer than two steps, or no paint callback, means no steps at all.
  const int height = view.metrics.lineHeight;
  const int steps = std::min(editor.subScroll, height);
  if (steps <= 1 || !editor.paintNow) return false;
  for (int k = 1; k < steps; ++k) {
    view.pixelShift = direction * (height - k * height / steps);
    view.RequestRedraw(kRedrawAll);
    editor.paintNow(view);
  }
  view.pixelShift = 0;
  return true;
}

}  // namespace

// The new top clamps to the range 0 to the last line, and an unchanged top does nothing. A drawn
// step sequence ends with a full redraw, since the window already shows the new rows.
void ScrollLines(Editor& editor, View& view, int delta) {
  Document& doc = *view.doc;
  if (doc.Empty()) return;
  int top = view.TopLineNumber();
  int newTop = std::clamp(top + delta, 0, std::max(0, doc.lineCount - 1));
  if (newTop == top) return;
  view.set.top = {doc.LineAt(newTop), 0};
  // A one-line move without steps shifts what the window shows and draws the uncovered row.
  if (std::abs(newTop - top) == 1 && !DrawScrollSteps(editor, view, newTop > top ? 1 : -1))
    view.flags |= newTop > top ? kViewScrolledUp : kViewScrolledDown;
  else
    view.RequestRedraw(kRedrawAll);
  // The caret keeps its line while that stays inside the window, else it follows.
  int caret = view.CaretLineNumber();
  int rows = view.metrics.rows;
  if (caret < newTop || caret >= newTop + rows) {
    int target = caret < newTop ? newTop : newTop + rows - 1;
    LineRecord* line = doc.LineAt(std::min(target, doc.lineCount - 1));
    SetCaret(editor, view, line, std::min(view.set.caret.column, static_cast<int>(line->length)), true);
  }
}

// The caret keeps its row within the window. With 25 rows the step is 23: top 100 with the caret
// on 110 becomes top 123 with the caret on 133. Near the end both clamp, so the top may become the
// last line.
void ScrollPage(Editor& editor, View& view, int direction) {
  Document& doc = *view.doc;
  if (doc.Empty()) return;
  int step = std::max(1, view.metrics.rows - 2) * direction;
  int row = view.CaretLineNumber() - view.TopLineNumber();
  int newTop = std::clamp(view.TopLineNumber() + step, 0, std::max(0, doc.lineCount - 1));
  int caret = std::clamp(newTop + row, 0, doc.lineCount - 1);
  view.set.top = {doc.LineAt(newTop), 0};
  LineRecord* line = doc.LineAt(caret);
  int column = ColumnAtVisual(line->Text(), view.set.desiredColumn, editor.ctx.TabSize());
  SetCaret(editor, view, line, column, true);
  view.RequestRedraw(kRedrawAll);
}

// A top that is unset, or that rests on the head while the text has lines, is reset to the first
// line first.
void KeepCaretVisible(Editor& editor, View& view) {
  Document& doc = *view.doc;
  const int rows = view.metrics.rows;
  if (!view.set.top.line || (view.set.top.line == doc.Head() && !doc.Empty()))
    view.set.top = {doc.First(), 0};
  int caret = view.CaretLineNumber();
  int top = view.TopLineNumber();
  if (caret < top || caret >= top + rows) {
    if (caret == top + rows) {
      view.set.top = {view.set.top.line->next, 0};
      view.flags |= kViewScrolledUp;
    } else if (caret == top - 1) {
      view.set.top = {view.set.top.line->prev, 0};
      view.flags |= kViewScrolledDown;
    } else {
      int newTop = std::max(0, caret - rows / 2);
      view.set.top = {doc.Empty() ? doc.Head() : doc.LineAt(newTop), 0};
      view.RequestRedraw(kRedrawAll);
    }
    top = view.TopLineNumber();
  }
  // CaretRect and painting read caretRow.
  view.caretRow = caret - top;

  int visual = VisualColumn(LineText(doc, view.set.caret.line), view.set.caret.column, editor.ctx.TabSize());
  const int columns = view.metrics.columns;
  int offset = view.horizontalOffset;
  // The horizontal offset leaves a quarter of the window as margin. With 80 columns and offset 0,
  // visual column 85 gives offset 26, which puts the caret at screen column 59. Moving left to
  // visual 10 from offset 30 gives max(0, -10), which is 0.
  if (visual < offset) offset = std::max(0, visual - columns / 4);
  else if (visual >= offset + columns) offset = visual - columns + columns / 4 + 1;
  if (offset != view.horizontalOffset) {
    view.horizontalOffset = offset;
    view.RequestRedraw(kRedrawAll);
  }
}

Rect CaretRect(Editor& editor, View& view) {
  const ViewMetrics& m = view.metrics;
  int visual = VisualColumn(LineText(*view.doc, view.set.caret.line), view.set.caret.column,
                            editor.ctx.TabSize());
  int x = m.leftMargin + (visual - view.horizontalOffset) * m.charWidth;
  int y = view.caretRow * m.lineHeight;
  int width = view.Overwrite() ? m.charWidth : std::max(1, m.charWidth / 3);
  return {x, y, x + width, y + m.lineHeight};
}

// The bar is hidden while every line fits. Above 32,765 lines each step is ten lines, so 50,000
// lines give a maximum of 5,001. The position follows the caret, not the top line.
ScrollBarState VerticalBar(const View& view) {
  ScrollBarState bar;
  const Document& doc = *view.doc;
  if (doc.lineCount < view.metrics.rows) return bar;
  bar.visible = true;
  bar.scale = doc.lineCount > 32765 ? 10 : 1;
  bar.minimum = 1;
  bar.maximum = doc.lineCount / bar.scale + 1;
  bar.position = view.CaretLineNumber() / bar.scale;
  return bar;
}

// Page actions here scroll by the full row count through ScrollLines, unlike ScrollPage's rows
// minus 2. Thumb, Top and Bottom move only the caret; the window follows when KeepCaretVisible
// runs.
void ScrollBarCommand(Editor& editor, View& view, ScrollAction action, int position) {
  Document& doc = *view.doc;
  switch (action) {
    case ScrollAction::LineUp: ScrollLines(editor, view, -1); break;
    case ScrollAction::LineDown: ScrollLines(editor, view, 1); break;
    case ScrollAction::PageUp: ScrollLines(editor, view, -view.metrics.rows); break;
    case ScrollAction::PageDown: ScrollLines(editor, view, view.metrics.rows); break;
    // The thumb position is multiplied by the current scale to get back a line number.
    case ScrollAction::Thumb: GoToLineNumber(editor, view, position * VerticalBar(view).scale); break;
    case ScrollAction::Top: GoToLineNumber(editor, view, 0); break;
    case ScrollAction::Bottom: GoToLineNumber(editor, view, doc.lineCount - 1); break;
  }
}

}  // namespace mirel
