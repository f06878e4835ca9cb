#pragma once
// What a person does in an editor window: keys, typed characters and the mouse, turned into
// caret moves, edit primitives and commands. Each returns after recording the action for undo;
// the caller refreshes the editor afterwards.
#include <string>
#include <vector>

#include "editor/editor.h"

namespace mirel {

// Modifier bits as the key table writes them.
constexpr int kModCtrl = 1, kModAlt = 2, kModShift = 4;

// A key that no binding took (virtual-key code); false when the view does nothing with it.
bool ViewKeyDown(Editor& editor, View& view, int key, int modifiers);
// A typed character (Enter 13, Tab 9, Backspace 8, Escape 27, or a character 32 to 255);
// with Ctrl, a letter runs the keyboard macro bound to it.
void ViewChar(Editor& editor, View& view, int ch, int modifiers);

void ViewLeftDown(Editor& editor, View& view, int x, int y, int modifiers);
void ViewMouseMove(Editor& editor, View& view, int x, int y);
void ViewLeftUp(Editor& editor, View& view);
void ViewDoubleClick(Editor& editor, View& view, int x, int y);
void ViewRightDown(Editor& editor, View& view, int x, int y);
// The context menu for the right button's release at the caret.
std::vector<ContextItem> ViewContextMenu(Editor& editor, View& view);
// The wheel: lines to scroll (negative up).
void ViewWheel(Editor& editor, View& view, int lines);

// Word moves (commands 1165 and 1272, and Ctrl+Right/Left): the caret to the next or previous
// word start.
void MoveWord(Editor& editor, View& view, bool right);
// The identifier at or before the caret ("" when none).
std::string WordAtCaret(View& view);
// Command 1280: completes the identifier before the caret.
void CompleteWord(Editor& editor, View& view);

// Notes an action for undo with the caret as it is now (before the action).
void NoteUndo(Editor& editor, View& view, int kind, int code, int argument = 1, std::string saved = {});

}  // namespace mirel
