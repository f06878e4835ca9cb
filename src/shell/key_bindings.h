#pragma once
// The key map of the editor: which key runs which command, and which commands may run with no
// document open. Keys are Windows virtual-key codes; the front end maps its keys to them.
#include <cstdint>
#include <span>
#include <vector>

namespace mirel {

namespace vk {
inline constexpr std::uint8_t Back = 8, Return = 13, Escape = 27, PageUp = 33, PageDown = 34,
                              End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
                              Insert = 45, Delete = 46;
// F1 is 112, F24 is 135.
constexpr std::uint8_t F(int n) { return static_cast<std::uint8_t>(111 + n); }
}  // namespace vk

namespace keymod {
inline constexpr std::uint8_t Ctrl = 1, Alt = 2, Shift = 4, Changed = 8, Character = 16;
}

// One row of five bytes' worth: key (0 = none), command id, modifier bits, allowed without
// a document (1 = the command may run when no document is open).
struct KeyBinding {
  std::uint8_t key = 0;
  std::uint16_t command = 0;
  std::uint8_t modifiers = 0;
  std::uint8_t withoutDocument = 0;
};

class KeyBindingTable {
 public:
  // The default bindings followed by the rows without a key; the end row (command 0) is not kept.
  KeyBindingTable();
  explicit KeyBindingTable(std::vector<KeyBinding> rows) : rows_(std::move(rows)) {}

  // The first row of a command, or nothing.
  const KeyBinding* FindCommand(std::uint16_t command) const;
  // The first row with this key and exactly these modifiers (the changed mark is ignored).
  const KeyBinding* FindKey(std::uint8_t key, std::uint8_t modifiers) const;
  // The first row with this key whose modifiers include the Alt bit (menu characters).
  const KeyBinding* FindAltKey(std::uint8_t key) const;

  std::vector<KeyBinding>& Rows() { return rows_; }
  const std::vector<KeyBinding>& Rows() const { return rows_; }

 private:
  std::vector<KeyBinding> rows_;
};

// Consulted before KeyBindingTable while a debug session runs.
std::span<const KeyBinding> DebugKeyTable();

// The program's accelerator table "EDITFILEACC": Alt+Backspace undoes, Shift+F1 to Shift+F11 run
// the utilities 1300 to 1310. Translated before a key reaches a view.
std::span<const KeyBinding> EditFileAccelerators();

// The command of a key: the accelerators first, then (while debugging) DebugKeyTable, then the
// key map. 0 when the key has none.
std::uint16_t CommandForKey(const KeyBindingTable& keys, std::uint8_t key, std::uint8_t modifiers,
                            bool debugging);

// Commands that go to the resource tool window when it is the active one.
std::span<const std::uint16_t> ToolForwardList();
bool IsToolForwarded(std::uint16_t command);

}  // namespace mirel
