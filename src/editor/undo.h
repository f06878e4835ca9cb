#pragma once
// Undo (command 1110): takes back the last action of the active window.
namespace mirel {

class Editor;

// Activates another editor window (a right click or a definition jump made there).
void Undo(Editor& editor);

}  // namespace mirel
