#pragma once
// The menu bar "EditMenu" as data. The front end mirrors it; the core greys, checks and renames
// items in it. Texts carry the "&" mnemonic and, after a tab, the shortcut text.
#include <string>
#include <vector>

#include "shell/command_table.h"

namespace mirel {

struct MenuItem {
  std::string text;              // empty for a separator
  CommandId id = 0;              // 0 for a separator or a sub-menu
  std::vector<MenuItem> items;   // the sub-menu, when popup
  bool popup = false;
  bool greyed = false;
  bool checked = false;
};

using MenuBar = std::vector<MenuItem>;

// Positions on the bar that the frame remembers.
inline constexpr int kFileMenu = 0, kProjectMenu = 3, kResourceMenu = 4, kCompilerMenu = 5,
                     kWindowMenu = 8;

// The resource id "EditMenu"'s bar: File, Edit, Search, Project, Resource, Compiler, Tools, CMS,
// Window, Help.
MenuBar EditMenu();
// The debugger's menu, inserted before Help while a debug session runs.
MenuItem DebugMenu();
void InsertDebugMenu(MenuBar& bar);
void RemoveDebugMenu(MenuBar& bar);
bool HasDebugMenu(const MenuBar& bar);

// The first item with this command, searched through every sub-menu; nothing when absent.
MenuItem* FindMenuItem(MenuBar& bar, CommandId id);
const MenuItem* FindMenuItem(const MenuBar& bar, CommandId id);
// Greys or enables every item with this command.
void SetGreyed(MenuBar& bar, CommandId id, bool greyed);
// The item text without "&" and without the shortcut text.
std::string PlainMenuText(const std::string& text);

struct UtilityItem {
  std::string nickname;
  CommandId id;
};
// Replaces the utilities at the end of the project menu (one item per utility, its nickname).
void SetUtilityItems(MenuBar& bar, const std::vector<UtilityItem>& utilities);

// Recently closed files, ids 1214 to 1217, kept in front of "Quit" in the file menu.
inline constexpr CommandId kFirstRecentFile = 1214;
inline constexpr int kRecentFileSlots = 4;
void SetRecentFileItems(MenuBar& bar, const std::vector<std::string>& names);

// Documentation entries of the help menu (ids 1301 to 1304).
void SetDocumentationItems(MenuBar& bar, const std::vector<std::string>& titles);

}  // namespace mirel
