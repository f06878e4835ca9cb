#pragma once
// Moving a view's caret and scrolling it: the caret kept visible, vertical moves that keep the
// desired column, the scroll bar and its commands.
#include "editor/view.h"

namespace mirel {

class Editor;

// The index of the character at a visual column (the end of the line when it is shorter).
int ColumnAtVisual(std::string_view text, int visual, int tabsize);
// Line text, "" for the head.
std::string_view LineText(const Document& doc, const LineRecord* line);

// Puts the caret at a line and column; the desired column follows unless keepDesired.
void SetCaret(Editor& editor, View& view, LineRecord* line, int column, bool keepDesired = false);
// Puts the caret at the start of a line number (from 0), clamped to the text.
void GoToLineNumber(Editor& editor, View& view, int line, int column = 0);
// Moves the caret by whole lines, keeping the desired column; false at the text's edge.
bool MoveCaretLines(Editor& editor, View& view, int delta);
// The top line moves by delta lines; the caret follows when it would leave the window.
void ScrollLines(Editor& editor, View& view, int delta);
// Page Up and Page Down: top line and caret move by the visible rows minus 2 (at least 1).
void ScrollPage(Editor& editor, View& view, int direction);

// After every edit or move: scrolls so that the caret is inside the window.
void KeepCaretVisible(Editor& editor, View& view);
// The caret's rectangle in the window (a third of a character wide, a whole one in overwrite).
Rect CaretRect(Editor& editor, View& view);

struct ScrollBarState {
  bool visible = false;
  int minimum = 1, maximum = 1, position = 0;
  int scale = 1;  // lines per step: 10 above 32,765 lines
};
ScrollBarState VerticalBar(const View& view);

enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom };
void ScrollBarCommand(Editor& editor, View& view, ScrollAction action, int position = 0);

}  // namespace mirel
