/*
 * Tests the menu bar data, the greying of items from the editor's state, and the status-line hint
 * for a menu item. EditMenu builds a fresh bar each time. UpdateMenuState sets greyed flags and
 * some item texts in place from a MenuStateInput and the key bindings, so tests either rebuild the
 * bar or update the same bar again. The fixture's input starts with a named C document open in a
 * project with a makefile, and each test switches off only what it checks.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/command_table.h"
#include "shell/menu_hint.h"
#include "shell/menu_state.h"
#include "shell/menus.h"

namespace mirel {
namespace {

// A missing item fails the test through EXPECT_NE and then reads as not greyed.
bool Greyed(const MenuBar& bar, CommandId id) {
  const MenuItem* item = FindMenuItem(bar, id);
  EXPECT_NE(item, nullptr) << id;
  return item && item->greyed;
}

// Descends into popups and gathers the nonzero ids of the items; items with id 0 are skipped.
void Collect(const std::vector<MenuItem>& items, std::set<CommandId>& ids) {
  for (const auto& item : items) {
    if (item.popup) Collect(item.items, ids);
    else if (item.id) ids.insert(item.id);
  }
}

TEST(MenuBarData, RemembersItsPositionsAndHoldsTheMenuCommands) {
  MenuBar bar = EditMenu();
  ASSERT_EQ(bar.size(), 10u);
  // The k...Menu constants index the top-level popups, and texts are compared after PlainMenuText
  // has taken out their markup.
  EXPECT_EQ(PlainMenuText(bar[kFileMenu].text), "File");
  EXPECT_EQ(PlainMenuText(bar[kProjectMenu].text), "Project");
  EXPECT_EQ(PlainMenuText(bar[kCompilerMenu].text), "Compiler");
  EXPECT_EQ(PlainMenuText(bar[kWindowMenu].text), "Window");
  EXPECT_EQ(FindMenuItem(bar, 1103)->text, "&Save\tCtrl+S");

  std::set<CommandId> ids;
  Collect(bar, ids);
  // Keys of the view, the debugger's own menu, F1 and the entries added at start-up aside.
  const CommandTable parts = CommandTable::Default();
  for (const auto& row : parts.Rows()) {
    bool elsewhere = row.owner == CommandOwner::View || row.owner == CommandOwner::Debugger ||
                     row.id == 1296 || (row.id >= 1301 && row.id <= 1304) || row.id == 1127;
    // Rows with no name are not expected in any menu.
    if (row.name && !elsewhere) {
      EXPECT_TRUE(ids.count(row.id)) << row.id << " " << row.name;
    }
  }

  // Inserting the debugger menu must not shift kWindowMenu, and removing it takes 340 back out.
  InsertDebugMenu(bar);
  EXPECT_EQ(PlainMenuText(bar[kWindowMenu].text), "Window");
  EXPECT_NE(FindMenuItem(bar, 340), nullptr);
  RemoveDebugMenu(bar);
  EXPECT_EQ(FindMenuItem(bar, 340), nullptr);
}

TEST(MenuBarData, UtilitiesRecentFilesAndDocumentationAreReplacedNotPiledUp) {
  MenuBar bar = EditMenu();
  SetUtilityItems(bar, {{"grep", 1300}, {"lint", 1301}});
  // The second list replaces the first: 1301 is gone and the project menu ends with the new entry.
  SetUtilityItems(bar, {{"indent", 1300}});
  EXPECT_EQ(bar[kProjectMenu].items.back().text, "indent");
  EXPECT_EQ(FindMenuItem(bar, 1301), nullptr);

  auto& file = bar[kFileMenu].items;
  const std::size_t items = file.size();
  // Recent files take ids from 1214 upward; after replacing two names with one, 1215 is unused.
  SetRecentFileItems(bar, {"/a.c", "/b.c"});
  SetRecentFileItems(bar, {"/c.c"});
  // In a group of their own: Quit stays where it was.
  EXPECT_EQ(file.size(), items);
  EXPECT_EQ(file.back().id, 1106);
  ASSERT_NE(FindMenuItem(bar, 1214), nullptr);
  EXPECT_EQ(FindMenuItem(bar, 1214)->text, "/c.c");
  EXPECT_EQ(FindMenuItem(bar, 1215), nullptr);
}

struct MenuStateFixture : ::testing::Test {
  MenuBar bar = EditMenu();
  KeyBindingTable keys;
  MenuStateInput in{.hasDocument = true, .documentName = "/src/a.c", .cSource = true,
                    .childActive = true, .saveSettingsOnExit = true, .project = true,
                    .makefile = true, .cmsDirectory = true, .releases = true};
};

TEST_F(MenuStateFixture, NoDocumentGreysOnlyDocumentCommands) {
  // Only commands needing a document are greyed; 1102 and 1156 stay available.
  in.hasDocument = false;
  UpdateMenuState(bar, keys, in);
  EXPECT_TRUE(Greyed(bar, 1103));
  EXPECT_TRUE(Greyed(bar, 1276));
  EXPECT_FALSE(Greyed(bar, 1102));
  EXPECT_FALSE(Greyed(bar, 1156));

  // A placeholder named "UNTITLED" in capitals counts as no document.
  bar = EditMenu();
  in.hasDocument = true;
  in.documentName = "UNTITLED";
  UpdateMenuState(bar, keys, in);
  EXPECT_TRUE(Greyed(bar, 1103));
}

TEST_F(MenuStateFixture, DocumentRules) {
  // A read-only document greys 1120 and changes 1108's text; 1151 is greyed because modified is
  // false, 1111 because there is no selection.
  in.readOnly = true;
  UpdateMenuState(bar, keys, in);
  EXPECT_TRUE(Greyed(bar, 1120));
  EXPECT_EQ(FindMenuItem(bar, 1108)->text, "Set read/write");
  EXPECT_TRUE(Greyed(bar, 1151));   // not modified
  EXPECT_FALSE(Greyed(bar, 1103));
  EXPECT_TRUE(Greyed(bar, 1111));   // no selection
  EXPECT_FALSE(Greyed(bar, 1183));

  in.readOnly = false;
  in.modified = true;
  in.selection = true;
  in.cSource = false;
  in.project = false;
  in.saveSettingsOnExit = false;
  // The same bar is updated again, so each item is checked in the other direction as well, not
  // only greyed.
  UpdateMenuState(bar, keys, in);
  EXPECT_FALSE(Greyed(bar, 1120));
  EXPECT_EQ(FindMenuItem(bar, 1108)->text, "Set read only");
  EXPECT_FALSE(Greyed(bar, 1151));
  EXPECT_FALSE(Greyed(bar, 1112));
  EXPECT_TRUE(Greyed(bar, 1179));
  EXPECT_TRUE(Greyed(bar, 1183));
  EXPECT_TRUE(Greyed(bar, 1156));   // no project and not a C source
  EXPECT_TRUE(Greyed(bar, 1271));
  EXPECT_TRUE(Greyed(bar, 1270));
  EXPECT_TRUE(Greyed(bar, 1223));
  EXPECT_TRUE(Greyed(bar, 1152));
}

TEST_F(MenuStateFixture, BuildAndResourceRules) {
  in.building = true;
  UpdateMenuState(bar, keys, in);
  // A build in progress greys the build and run commands but leaves 1156 available.
  for (CommandId id : {1192, 1267, 1270, 1271, 1295, 1290, 1268}) EXPECT_TRUE(Greyed(bar, id)) << id;
  EXPECT_FALSE(Greyed(bar, 1156));
  auto& resource = bar[kResourceMenu].items;
  // Resource menu items 2 and 11 are checked by position within kResourceMenu, not by id.
  EXPECT_TRUE(resource[2].greyed);
  EXPECT_TRUE(resource[11].greyed);
  EXPECT_TRUE(Greyed(bar, 1265));

  bar = EditMenu();
  in.building = false;
  in.toolActive = in.toolExists = true;
  UpdateMenuState(bar, keys, in);
  EXPECT_FALSE(bar[kResourceMenu].items[2].greyed);
  EXPECT_FALSE(Greyed(bar, 1111));  // the tool takes Cut without an editor selection

  bar = EditMenu();
  in.toolActive = false;
  in.debugging = true;
  bool debuggerAsked = false;
  // While debugging, the update calls the callback so that the debugger can adjust the bar.
  UpdateMenuState(bar, keys, in, [&](MenuBar&) { debuggerAsked = true; });
  EXPECT_TRUE(debuggerAsked);
  EXPECT_FALSE(bar[kResourceMenu].items[2].greyed);
}

TEST(MenuHint, CatalogueHintOrUtilityCommandLine) {
  auto utility = [](CommandId id) -> std::optional<UtilityCommandLine> {
    if (id == 1302) return UtilityCommandLine{"grep", "-n"};
    return std::nullopt;
  };
  // A catalogue hint comes back as is; for a utility id the hint is built from its program and
  // arguments.
  EXPECT_EQ(MenuHint(1101, utility), "Create a new file.");
  EXPECT_EQ(MenuHint(1302, utility), "Execute grep -n.");
  // 1303 has no utility entry here and gives an empty hint.
  EXPECT_EQ(MenuHint(1303, utility), "");
  EXPECT_EQ(MenuHint(1137, utility), "");  // no hint in the catalogue: the line is cleared
}

}  // namespace
}  // namespace mirel
