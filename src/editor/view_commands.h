#pragma once
// The commands the editor view owns: caret and selection keys, bookmarks, brace matching,
// recentering, function steps, clipboard and undo. The application registers them in its
// command table.
#include <vector>

namespace mirel {

class Editor;

// Runs a command on the active view; false when the id is not a view command or there is no
// active view.
bool RunViewCommand(Editor& editor, int command, long argument);
// The ids RunViewCommand handles.
const std::vector<int>& ViewCommandIds();

}  // namespace mirel
