#pragma once
// Undo (command 1110): takes back the last action of the active window.
namespace mirel {

class Editor;

// Activates another editor window (a right click or a definition jump made there).
void Undo(Editor& editor);
// Command 1320: does again what the last undo of the active window took back, as long as no
// new action came since.
void Redo(Editor& editor);

}  // namespace mirel
