#pragma once
// The commands of the Search menu that act on documents: Find (1137), Find Next (1135), Find
// Previous (1136) and Replace (1120), in the current window or across all document windows.
#include "editor/search_options.h"

namespace mirel {

class Editor;

// The dialog, then one search. Its record for undo brings the caret back.
void FindCommand(Editor& editor, SearchState& state);
// The last search again with its text and options; reverse turns its direction round.
void FindAgainCommand(Editor& editor, SearchState& state, bool reverse);
// The dialog, then the replace; the status line shows the count (4003). The count, -1 when the
// dialog was cancelled.
int ReplaceCommand(Editor& editor, SearchState& state);

// One search with the state's text and options (no dialog); false after showing 4066.
bool SearchOnce(Editor& editor, SearchState& state, bool reverse = false);
// One replace with the state's text, replacement and options; the number made.
int ReplaceOnce(Editor& editor, SearchState& state);

}  // namespace mirel
