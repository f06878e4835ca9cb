/*
 * Holds the default key map, the debugger keys and the accelerator table as constant arrays, and
 * answers lookups on them by linear scan where the first matching row wins. KeyBindingTable copies
 * the defaults when it is constructed and owns that copy, so edits made through Rows() never reach
 * the arrays. CommandForKey fixes the order in which the three sources are asked, and every key
 * comparison goes through SameKey.
 */
#include "shell/key_bindings.h"

#include <algorithm>

namespace mirel {
namespace {

using namespace keymod;
// Both bits are set, so a row with this value matches only when Ctrl and Shift are held and Alt is
// not.
constexpr std::uint8_t CtrlShift = Ctrl | Shift;

// Rows with a key first: the first row that matches a key wins.
const KeyBinding kDefaultRows[] = {
    {vk::F(1), 1296, 0, 1},
    {vk::F(2), 1273, 0, 0},
    {'S', 1103, Ctrl | Character, 0},
    {vk::Back, 1110, Alt | Character, 0},
    {'X', 1111, Ctrl, 0},
    {vk::Delete, 1111, Shift, 0},
    {'C', 1112, Ctrl, 0},
    {vk::Insert, 1112, Ctrl, 0},
    {'V', 1113, Ctrl, 0},
    {vk::Insert, 1113, Shift, 0},
    {vk::Down, 1115, Shift, 0},
    {vk::F(11), 1191, Ctrl, 0},
    {vk::F(11), 1116, 0, 0},
    {vk::Home, 1121, Ctrl, 0},
    {vk::End, 1122, Ctrl, 0},
    {vk::F(12), 1168, 0, 0},
    {vk::F(12), 1175, Alt, 0},
    {'G', 1123, Ctrl | Character, 0},
    {vk::F(3), 1137, Alt, 0},
    {vk::F(3), 1136, Ctrl, 0},
    {vk::F(3), 1135, 0, 0},
    {vk::F(5), 1295, Ctrl, 1},
    {vk::F(5), 1268, 0, 1},
    {vk::F(7), 1142, 0, 0},
    {vk::F(7), 1143, Ctrl, 0},
    {vk::F(7), 1144, CtrlShift, 0},
    {vk::Up, 1153, Shift, 0},
    {vk::Right, 1165, CtrlShift, 0},
    {vk::Left, 1272, CtrlShift, 0},
    {vk::Right, 1154, Shift, 0},
    {vk::Left, 1155, Shift, 0},
    {vk::F(9), 1156, 0, 1},
    {vk::F(8), 1158, 0, 0},
    {vk::Right, 1163, Ctrl, 0},
    {vk::Left, 1164, Ctrl, 0},
    {vk::Down, 1166, Shift, 0},
    {vk::F(4), 1106, Alt, 1},
    {vk::Home, 1171, CtrlShift, 0},
    {vk::End, 1172, CtrlShift, 0},
    {vk::End, 1188, Shift, 0},
    {vk::Home, 1199, Shift, 0},
    {vk::F(8), 1204, Ctrl, 0},
    {vk::Right, 1207, Ctrl, 0},
    {vk::Left, 1208, Ctrl, 0},
    {vk::PageUp, 1211, Shift, 0},
    {vk::PageDown, 1212, Shift, 0},

    // No key: commands that work on the active document...
    {0, 1104, 0, 0}, {0, 1105, 0, 0}, {0, 1109, 0, 0}, {0, 1151, 0, 0}, {0, 1108, 0, 0},
    {0, 1139, 0, 0}, {0, 1159, 0, 0}, {0, 1189, 0, 0}, {0, 1190, 0, 0}, {0, 1120, 0, 0},
    {0, 1145, 0, 0}, {0, 1170, 0, 0}, {0, 1209, 0, 0}, {0, 1210, 0, 0}, {0, 1213, 0, 0},
    {0, 1220, 0, 0}, {0, 1184, 0, 0}, {0, 1186, 0, 0}, {0, 1280, 0, 0}, {0, 1258, 0, 0},
    {0, 1174, 0, 0}, {0, 1176, 0, 0}, {0, 1178, 0, 0}, {0, 1187, 0, 0}, {0, 1185, 0, 0},
    {0, 1182, 0, 0}, {0, 1183, 0, 0}, {0, 1177, 0, 0}, {0, 1201, 0, 0}, {0, 1138, 0, 0},
    {0, 1147, 0, 0}, {0, 1179, 0, 0}, {0, 1180, 0, 0}, {0, 1181, 0, 0}, {0, 1193, 0, 0},
    {0, 1195, 0, 0}, {0, 1203, 0, 0}, {0, 1169, 0, 0}, {0, 1262, 0, 0}, {0, 1161, 0, 0},
    {0, 1222, 0, 0}, {0, 1227, 0, 0}, {0, 1232, 0, 0}, {0, 1244, 0, 0}, {0, 1276, 0, 0},
    {0, 1219, 0, 0}, {0, 1298, 0, 0},
    // ...and commands listed so that a later binding can reach them; they need no document.
    {0, 1101, 0, 1}, {0, 1102, 0, 1}, {0, 1127, 0, 1}, {0, 1200, 0, 1}, {0, 1107, 0, 1},
    {0, 1167, 0, 1}, {0, 1126, 0, 1}, {0, 1124, 0, 1}, {0, 1131, 0, 1}, {0, 1132, 0, 1},
    {0, 1133, 0, 1}, {0, 1150, 0, 1}, {0, 1152, 0, 1}, {0, 1254, 0, 1}, {0, 1130, 0, 1},
    {0, 1291, 0, 1}, {0, 1248, 0, 1}, {0, 14000, 0, 1}, {0, 1119, 0, 1}, {0, 1229, 0, 1},
    {0, 1225, 0, 1}, {0, 1198, 0, 1}, {0, 1246, 0, 1}, {0, 1231, 0, 1}, {0, 1274, 0, 1},
    {0, 1275, 0, 1}, {0, 1267, 0, 1}, {0, 1271, 0, 1}, {0, 1270, 0, 1}, {0, 1192, 0, 1},
    {0, 1250, 0, 1}, {0, 1223, 0, 1}, {0, 1224, 0, 1}, {0, 1226, 0, 1}, {0, 1236, 0, 1},
    {0, 1237, 0, 1}, {0, 1238, 0, 1}, {0, 1239, 0, 1}, {0, 1234, 0, 1}, {0, 1235, 0, 1},
    {0, 1240, 0, 1}, {0, 1241, 0, 1}, {0, 1242, 0, 1}, {0, 1243, 0, 1}, {0, 1245, 0, 1},
    {0, 1146, 0, 1}, {0, 1297, 0, 1}, {0, 1196, 0, 1},
    // Added last, so that the row numbers saved with changed keys keep naming the same rows: the
    // keys users of other programs expect (the table's own win on a clash), and line numbers.
    {'Z', 1110, Ctrl, 0}, {'Y', 1320, Ctrl, 0}, {'A', 1321, Ctrl, 0}, {'F', 1137, Ctrl, 0},
    {'O', 1102, Ctrl, 1}, {'N', 1101, Ctrl, 1}, {0, 1322, 0, 0},
};

// F2, F7, F5, F8, F4, F9 in the debugger.
const KeyBinding kDebugRows[] = {
    {vk::F(2), 300, 0, 1}, {vk::F(7), 330, 0, 1}, {vk::F(5), 340, 0, 1},
    {vk::F(8), 350, 0, 1}, {vk::F(4), 360, 0, 1}, {vk::F(9), 670, 0, 1},
};

// Binds Shift+F(n) to command 1299 + n and marks it allowed without a document: Utility(1) is key
// 112 with command 1300, and Utility(11) is key 122 with command 1310.
constexpr KeyBinding Utility(int n) {
  return {vk::F(n), static_cast<std::uint16_t>(1299 + n), Shift, 1};
}
// Searched before the debugger keys and the key map, so Alt+Backspace and Shift+F1 to Shift+F11
// give the same commands in every mode.
const KeyBinding kAccelerators[] = {
    {vk::Back, 1110, Alt, 0}, Utility(1), Utility(2), Utility(3), Utility(4), Utility(5),
    Utility(6), Utility(7), Utility(8), Utility(9), Utility(10), Utility(11),
};

// Matches only rows that have a key, so the keyless rows at the end of kDefaultRows never answer a
// key lookup, even when key is 0.
bool SameKey(const KeyBinding& row, std::uint8_t key, std::uint8_t modifiers) {
  // The Changed and Character bits are masked off on both sides, so the Ctrl+S row (Ctrl |
  // Character) matches a plain Ctrl press.
  const std::uint8_t mask = Ctrl | Alt | Shift;
  return row.key != 0 && row.key == key && (row.modifiers & mask) == (modifiers & mask);
}

const std::uint16_t kToolForward[] = {1103, 1104, 1151, 1110, 1111, 1112, 1113, 1109, 1459,
                                      1453, 1141, 1134, 1454, 1450, 1253, 1259, 1260, 1263,
                                      1261, 7053, 7066, 7040, 7041, 7042, 7043, 7045, 7060};

}  // namespace

KeyBindingTable::KeyBindingTable() : rows_(std::begin(kDefaultRows), std::end(kDefaultRows)) {}

const KeyBinding* KeyBindingTable::FindCommand(std::uint16_t command) const {
  // The scan runs in row order and the first row wins, so for 1113 the Ctrl+V row is returned and
  // not the Shift+Insert row.
  for (const auto& row : rows_)
    if (row.command == command) return &row;
  return nullptr;
}

const KeyBinding* KeyBindingTable::FindKey(std::uint8_t key, std::uint8_t modifiers) const {
  // Ctrl, Alt and Shift must match exactly: Ctrl+Shift+F7 finds 1144 and not the Ctrl+F7 row,
  // 1143.
  for (const auto& row : rows_)
    if (SameKey(row, key, modifiers)) return &row;
  return nullptr;
}

const KeyBinding* KeyBindingTable::FindAltKey(std::uint8_t key) const {
  // Unlike FindKey, the other modifiers are not compared, so any row whose bits include Alt
  // matches. For F3 this returns the Alt+F3 row (1137), and for Back it returns the Alt |
  // Character row (1110).
  for (const auto& row : rows_)
    if (row.key != 0 && row.key == key && (row.modifiers & Alt)) return &row;
  return nullptr;
}

std::span<const KeyBinding> DebugKeyTable() { return kDebugRows; }

std::span<const KeyBinding> EditFileAccelerators() { return kAccelerators; }

std::uint16_t CommandForKey(const KeyBindingTable& keys, std::uint8_t key, std::uint8_t modifiers,
                            bool debugging) {
  for (const auto& row : kAccelerators)
    if (SameKey(row, key, modifiers)) return row.command;
  // Only while debugging do the debugger rows take over plain F2, F4, F5, F7, F8 and F9; a plain
  // F5 then yields 340 instead of the key map's 1268.
  if (debugging)
    for (const auto& row : kDebugRows)
      if (SameKey(row, key, modifiers)) return row.command;
  const KeyBinding* row = keys.FindKey(key, modifiers);
  return row ? row->command : 0;
}

std::span<const std::uint16_t> ToolForwardList() { return kToolForward; }

bool IsToolForwarded(std::uint16_t command) {
  // A linear search over the fixed list; any id outside it, including 0, gives false.
  return std::ranges::find(kToolForward, command) != std::end(kToolForward);
}

}  // namespace mirel
