#pragma once
// Changing key bindings: the binding form over a working copy of the key map, the menu item texts
// that show a binding, and the changed rows as the settings keep them.
#include <vector>

#include "platform/host.h"
#include "shell/key_bindings.h"
#include "shell/menus.h"
#include "shell/settings_lists.h"

namespace mirel {

namespace keyform {
inline constexpr int Items = 301, Command = 302, Current = 303, Binding = 304, KeyNames = 305,
                     Assign = 306;
inline constexpr std::size_t kCommandTextLength = 47;
}  // namespace keyform

// Rows whose command has no menu item yet, kept so that a menu built later can show them.
inline constexpr std::size_t kMaxUnplacedBindings = 4;

// The menu item of the row's command shows the row's binding after a tab; without an item the
// row is remembered in unplaced (at most four).
void ShowBindingInMenu(MenuBar& bar, const KeyBinding& row, std::vector<KeyBinding>& unplaced);

// The form. OK puts every changed row of the working copy into the live table and its menu item;
// Cancel leaves the live table as it was, its marks of earlier changes included. true after OK.
bool RunKeyBindingForm(Host& host, KeyBindingTable& live, MenuBar& frameMenu,
                       std::vector<KeyBinding>& unplaced);

// The rows changed by the user, for the settings; and back into a table at start-up (a row
// whose command no longer matches is left alone).
std::vector<AcceleratorSetting> ChangedBindings(const KeyBindingTable& table);
void ApplyChangedBindings(KeyBindingTable& table, const std::vector<AcceleratorSetting>& changed,
                          MenuBar& bar, std::vector<KeyBinding>& unplaced);

}  // namespace mirel
