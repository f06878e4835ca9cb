/*
 * Builds the editor's menu bar as nested MenuItem values and edits it in place. Items are found by
 * command id through a depth-first walk of the sub-menus, while sub-menus are found by their
 * title, so the debug, recent-files and help edits rely on the titles and positions that EditMenu
 * fixes. The debug menu goes in before the last entry, which keeps the remembered positions and
 * bar.back() naming the same menus. FindMenuItem returns pointers into the vectors, and these
 * become invalid once an edit inserts or erases items in them.
 */
#include "shell/menus.h"

#include <algorithm>

namespace mirel {
namespace {

// A plain item: no sub-menu, enabled and unchecked.
MenuItem Item(const char* text, CommandId id) { return {text, id, {}, false, false, false}; }
MenuItem Separator() { return {}; }
// Has id 0 and the popup flag, so FindIn and GreyIn descend into it instead of matching it by id.
MenuItem Popup(const char* text, std::vector<MenuItem> items) {
  return {text, 0, std::move(items), true, false, false};
}

bool IsUtility(CommandId id) { return id >= 1300 && id <= 1312; }
// Ids 1301 to 1304 inclusive; used only on the last menu of the bar.
bool IsDocumentation(CommandId id) { return id >= 1301 && id <= 1304; }

constexpr const char* kDebugTitle = "&Debug";
constexpr const char* kRecentFilesMenu = "Recent &files";

// Depth-first in menu order: each item is tested itself before its sub-menu is searched, so an
// item in File wins over a later item with the same id in Edit.
MenuItem* FindIn(std::vector<MenuItem>& items, CommandId id) {
  for (auto& item : items) {
    if (item.id == id && !item.popup) return &item;
    if (item.popup)
      if (MenuItem* found = FindIn(item.items, id)) return found;
  }
  return nullptr;
}

// Unlike FindIn, it does not stop at the first match: every non-popup item with the id anywhere in
// the tree changes, and sub-menu entries themselves are never greyed here.
void GreyIn(std::vector<MenuItem>& items, CommandId id, bool greyed) {
  for (auto& item : items) {
    if (item.popup)
      GreyIn(item.items, id, greyed);
    else if (item.id == id)
      item.greyed = greyed;
  }
}

}  // namespace

// Builds ten sub-menus in the order the position constants assume: File 0, Edit 1, Search 2,
// Project 3, Resource 4, Compiler 5, Tools 6, CMS 7, Window 8, Help 9.
MenuBar EditMenu() {
  return {
      Popup("&File", {Item("&New File", 1101), Item("New &Editor window", 1159),
                      Item("&Open...", 1102), Item("Open &binary...", 1200),
                      Item("&Insert a file...", 1139), Separator(), Item("&Save\tCtrl+S", 1103),
                      Item("Save &as...", 1104), Item("Save a&ll", 1167), Item("&Reload", 1151),
                      Item("Close", 1109), Item("Set read only", 1108), Separator(),
                      Item("&Print...", 1105), Item("Copy to &File", 1126),
                      Item("&Execute...", 1124), Separator(),
                      Popup(kRecentFilesMenu, {}), Separator(), Item("&Quit\tAlt+F4", 1106)}),
      Popup("&Edit", {Item("&Undo\tAlt+Backspace", 1110), Item("Re&do\tCtrl+Y", 1320), Separator(),
                      Item("Cu&t\tCtrl+X", 1111), Item("&Copy\tCtrl+C", 1112),
                      Item("&Paste\tCtrl+V", 1113), Item("&Mark block", 1170),
                      Item("Select &all\tCtrl+A", 1321), Separator(), Item("Top\tCtrl+Home", 1121),
                      Item("End\tCtrl+End", 1122), Item("Line\tCtrl+G", 1123),
                      Item("&Recenter\tCtrl+F11", 1191), Item("Matching &brace\tF11", 1116),
                      Item("Ne&xt function", 1209), Item("Pre&vious function", 1210), Separator(),
                      Popup("Boo&kmarks", {Item("Set\tF7", 1142), Item("Goto\tCtrl+F7", 1143),
                                           Item("Goto next\tCtrl+Shift+F7", 1144),
                                           Item("&List...", 1145)}),
                      Separator(), Item("Spaces->&tabs", 1189), Item("Tabs->&Spaces", 1190),
                      Item("&Reformat...", 1178), Item("&Level", 1220),
                      Item("Line &numbers", 1322), Separator(),
                      Item("&Keys...", 1248), Item("Ma&cros...", 1125),
                      Item("Scro&lling...", 1213)}),
      Popup("&Search", {Item("&Find...\tAlt+F3", 1137), Item("Find &Next\tF3", 1135),
                        Item("Find &Previous\tCtrl+F3", 1136), Item("&Replace ...", 1120),
                        Separator(), Item("Find in &files...", 1150),
                        Item("Search &definition\tF8", 1158), Item("Search a f&unction...", 1185),
                        Item("Symbol &usage\tCtrl+F8", 1204), Item("&Browse fn defs", 1174)}),
      Popup("&Project", {Item("&Create...", 1229), Item("&Open...", 1225), Item("&Close...", 1198),
                         Item("&Erase...", 1246), Separator(), Item("&Add/Delete files...", 1231),
                         Item("Con&figuration", 1119), Item("Open all &files", 1276), Separator(),
                         Item("E&xport...", 1274), Item("&Import...", 1275), Separator(),
                         Item("&Utilities...", 1152)}),
      Popup("&Resource",
            {Item("&Open/New...", 1265), Separator(), Item("New &dialog", 1450),
             Item("New &menu", 1451), Item("New &string table", 1452), Item("&Test dialog", 1453),
             Item("&Align controls", 1454), Item("&Properties...", 1459),
             Item("&Compile resources", 1253), Item("Add co&ntrol", 1259), Item("&Grid", 1260),
             Item("Tab &order", 1263), Separator(), Item("&Icon...", 1455),
             Item("C&ursor...", 1456)}),
      Popup("&Compiler", {Item("&Make\tF9", 1156), Item("&Compile", 1290), Item("&Link", 1271),
                          Item("&Rebuild all", 1270), Item("&Generate Makefile", 1267),
                          Separator(), Item("&Show results...", 1192), Separator(),
                          Item("&Debugger\tF5", 1268), Item("E&xecute the program\tCtrl+F5", 1295),
                          Item("&Profiler", 1250), Item("&Breakpoints...", 1245),
                          Item("Set &breakpoint\tF2", 1273), Item("&Info...", 1146)}),
      Popup("&Tools",
            {Item("&Functions list...\tF12", 1168), Item("S&tructures list...\tAlt+F12", 1175),
             Item("&ID...", 1182), Item("Identify &file...", 1184),
             Item("&Description File...", 1183), Item("&Function...", 1176),
             Item("Show &changes...", 1177), Item("C&opy function...", 1201),
             Item("Slice by local", 1187), Separator(), Item("Show #&includes", 1138),
             Item("Show #if&defs", 1147), Item("Show &globals", 1193),
             Item("File &relations", 1194), Item("Function &Tree", 1195), Item("&Outline", 1262),
             Separator(), Item("File &metrics", 1179), Item("Function m&etrics", 1180),
             Item("&Audit", 1203), Item("&Write prototypes", 1181), Item("&Strings...", 1219),
             Item("Generate .&HLP...", 1169), Item("Obj &Xref", 1257), Separator(),
             Item("DLL s&keleton generator", 1196), Item("Executable stats", 1297),
             Item("Function size stats", 1298)}),
      Popup("C&MS", {Item("&Put...", 1222), Item("&Get...", 1223), Item("Get &all...", 1224),
                     Item("Put a&ll...", 1238), Item("See &locks...", 1226),
                     Item("C&hange locks...", 1241), Item("&Revisions...", 1227),
                     Item("&Differences...", 1232), Item("&Function history...", 1244),
                     Separator(), Item("Sa&ve release...", 1235),
                     Item("Get rel&ease...", 1234), Item("Show relea&se...", 1237), Separator(),
                     Item("See l&og...", 1239), Item("See &operations...", 1243),
                     Item("&Query...", 1242), Item("E&rase...", 1240), Item("De&faults...", 1236),
                     Separator(), Item("D&iff...", 1161), Item("Apply pa&tch", 1251)}),
      Popup("&Window", {Item("&Cascade", 1131), Item("&Tile", 1132), Item("&Arrange icons", 1133),
                        Item("&Disposition...", 1254), Item("&Files bar", 1118)}),
      Popup("&Help", {Item("&Index", 14000), Item("&Contents", 1247), Separator(),
                      Item("&Statistics", 1130), Item("&Version", 1291), Item("&About", 1107)}),
  };
}

// The shortcut texts name the keys of the debugger rows: F5 gives 340, F8 350, F4 360, F9 670 and
// F7 330.
MenuItem DebugMenu() {
  return Popup(kDebugTitle, {Item("&Execute\tF5", 340), Item("&Step in\tF8", 350),
                             Item("Same &Level\tF4", 360), Item("Step out\tF9", 670),
                             Item("&Run to cursor\tF7", 330), Separator(),
                             Item("Stop &debugging", 100), Item("Res&tart", 210),
                             Item("&Break", 220)});
}

bool HasDebugMenu(const MenuBar& bar) {
  // The menu is identified by its title alone, so any popup titled "&Debug" counts.
  return std::ranges::any_of(bar, [](const MenuItem& m) { return m.popup && m.text == kDebugTitle; });
}

void InsertDebugMenu(MenuBar& bar) {
  // Stops a second call from adding a second debug menu.
  if (HasDebugMenu(bar)) return;
  // end() - 1 places the menu before the last entry, Help, so the bar must not be empty. On the
  // ten-entry bar it lands at position 9, so positions 0 to 8 and bar.back() still name the same
  // menus.
  bar.insert(bar.end() - 1, DebugMenu());
}

void RemoveDebugMenu(MenuBar& bar) {
  // Removes every popup with that title, and does nothing when there is none.
  std::erase_if(bar, [](const MenuItem& m) { return m.popup && m.text == kDebugTitle; });
}

MenuItem* FindMenuItem(MenuBar& bar, CommandId id) { return FindIn(bar, id); }

const MenuItem* FindMenuItem(const MenuBar& bar, CommandId id) {
  // The cast only lets the shared walker run; FindIn writes nothing, and the result is handed back
  // as const.
  return FindIn(const_cast<MenuBar&>(bar), id);
}

void SetGreyed(MenuBar& bar, CommandId id, bool greyed) { GreyIn(bar, id, greyed); }

// Drops every '&' and stops at the first tab, so "Find &Next\tF3" becomes "Find Next".
std::string PlainMenuText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') break;
    if (c != '&') out += c;
  }
  return out;
}

void SetUtilityItems(MenuBar& bar, const std::vector<UtilityItem>& utilities) {
  // Addresses the Project menu by position 3, so the bar must still have that menu there.
  auto& items = bar[kProjectMenu].items;
  // Old utility items are removed first, so repeated calls do not pile up. The new items are
  // appended after Utilities..., in the order given and with the ids as passed.
  std::erase_if(items, [](const MenuItem& m) { return IsUtility(m.id); });
  for (const auto& u : utilities) items.push_back(Item(u.nickname.c_str(), u.id));
}

void SetRecentFileItems(MenuBar& bar, const std::vector<std::string>& names) {
  // A sub-menu of their own: the items around it keep their places however many there are.
  auto& file = bar[kFileMenu].items;
  // Looks the sub-menu up by its title inside the File menu; if it is missing, nothing changes.
  auto recent = std::ranges::find_if(file, [](const MenuItem& m) { return m.popup && m.text == kRecentFilesMenu; });
  if (recent == file.end()) return;
  recent->items.clear();
  // Adds at most kRecentFileSlots names, with ids counting up from kFirstRecentFile: the first
  // name gets 1214, the fourth 1217, and a fifth or later name is ignored.
  for (int i = 0; i < kRecentFileSlots && i < static_cast<int>(names.size()); ++i)
    recent->items.push_back(Item(names[i].c_str(), static_cast<CommandId>(kFirstRecentFile + i)));
  // An empty list greys the sub-menu entry itself.
  recent->greyed = recent->items.empty();
}

void SetDocumentationItems(MenuBar& bar, const std::vector<std::string>& titles) {
  // bar.back() is Help whether or not the debug menu was inserted, since that menu goes in before
  // it; the bar must not be empty.
  auto& items = bar.back().items;
  std::erase_if(items, [](const MenuItem& m) { return IsDocumentation(m.id); });
  // Adds up to four titles with ids 1301 + index; any further titles are dropped.
  for (size_t i = 0; i < titles.size() && i < 4; ++i)
    items.push_back(Item(titles[i].c_str(), static_cast<CommandId>(1301 + i)));
}

}  // namespace mirel
