#pragma once
// The undo log: one list of the user's actions for the whole application, each with the window
// it happened in and the caret before it, so that undoing retraces the caret's path as well as
// the edits. At most 254 records are kept: the 255th empties the log.
#include <string>
#include <vector>

#include "platform/mdi_client.h"

namespace mirel {

// What an undo record holds.
enum UndoKind : int {
  kUndoKey = 0x100,          // key press: code is the virtual key
  kUndoChar = 0x102,         // typed character: code is the character (8 for Backspace)
  kUndoCommand = 0x111,      // code is the command id
  kUndoScroll = 0x115,
  kUndoClick = 0x201,
  kUndoRightClick = 0x204,
  kUndoOverwritten = 0x81,   // a character typing replaced in overwrite mode
  kUndoSavedLines = 0x82,
  kUndoReplace = 0x402,      // a replace command: saved holds every replacement it made
  kUndoDeletion = 0x403,     // a deletion with its text
};

// The command id of a macro insertion record.
constexpr int kMacroCommand = 1400;

// What one undo did to the text, kept so that Redo can do it again: at the place, removed was
// taken out and then inserted put in (line feeds stand for line breaks).
struct TextChange {
  int line = 0;
  int column = 0;
  std::string removed;
  std::string inserted;
};
struct RedoStep {
  ChildId window = 0;
  std::vector<TextChange> changes;  // in the order the undo made them
};

struct UndoRecord {
  ChildId window = 0;
  int kind = 0;
  int code = 0;
  int argument = 0;
  // The caret before the action. Columns are kept whole: a packed 8-bit column could not bring
  // the caret back on long lines.
  int line = 0;
  int column = 0;
  std::string saved;  // text the inverse needs
};

class UndoLog {
 public:
  static constexpr int kCapacity = 255;

  void Record(UndoRecord record);
  void Reset() {
    records_.clear();
    redo.clear();
  }
  bool Empty() const { return records_.empty(); }
  int Count() const { return static_cast<int>(records_.size()); }
  UndoRecord& Last() { return records_.back(); }
  UndoRecord Pop();
  void DropLast() {
    if (!records_.empty()) records_.pop_back();
  }
  // The index of the last record of a window, or -1.
  int LastOf(ChildId window) const;
  // Takes the record at an index out of the log.
  UndoRecord Take(int index);
  const std::vector<UndoRecord>& Records() const { return records_; }

  // The undos that Redo can take back, the last one last. A new action forgets them.
  std::vector<RedoStep> redo;
  // Set while undo and redo themselves record, which must not forget them.
  bool keepRedo = false;

 private:
  std::vector<UndoRecord> records_;
};

}  // namespace mirel
