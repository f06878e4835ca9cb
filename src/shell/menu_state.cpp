/*
 * Sets greyed, checked and text state on the menu bar from one MenuStateInput snapshot.
 * UpdateMenuState first enables the key map's commands and then applies each rule in turn, so a
 * later rule can grey an item again. Items are addressed by command id across the whole bar,
 * except in the resource menu, where items are also addressed by position.
 */
#include "shell/menu_state.h"

#include <initializer_list>

#include "platform/paths.h"

namespace mirel {
namespace {

void Grey(MenuBar& bar, std::initializer_list<CommandId> ids, bool greyed = true) {
  for (CommandId id : ids) SetGreyed(bar, id, greyed);
}

void SetReadOnlyText(MenuBar& bar, bool readOnly) {
  if (MenuItem* item = FindMenuItem(bar, 1108)) item->text = readOnly ? "Set read/write" : "Set read only";
}

void UpdateResourceMenu(MenuBar& bar, const MenuStateInput& in) {
  // While the tool window is active, its menu is left as it is.
  if (in.toolActive) return;
  auto& items = bar[kResourceMenu].items;
  // In the menu built by EditMenu, positions 2 to 11 are New dialog through Tab order; the size
  // check also guards against a shorter menu.
  for (size_t i = 2; i <= 11 && i < items.size(); ++i) items[i].greyed = true;
  Grey(bar, {1450, 1451, 1452});
  if (!in.toolExists) Grey(bar, {1265});
}

}  // namespace

void UpdateMenuState(MenuBar& bar, const KeyBindingTable& keys, const MenuStateInput& in,
                     const DebuggerMenuUpdate& debuggerUpdate) {
  // With no document (an "UNTITLED" placeholder counts as none) only the no-document rule applies.
  if (!in.hasDocument || in.documentName == "UNTITLED") {
    // This branch only greys: items allowed without a document keep whatever state they had
    // before.
    for (const auto& row : keys.Rows())
      if (row.withoutDocument == 0) SetGreyed(bar, row.command, true);
    return;
  }
  // Enables every command in the key map before the rules below grey some of them again; items not
  // in the key map keep their previous state.
  for (const auto& row : keys.Rows()) SetGreyed(bar, row.command, false);

  if (in.readOnly) Grey(bar, {1178, 1190, 1189, 1120, 1139, 1182});
  SetReadOnlyText(bar, in.readOnly);

  if (!in.cSource) Grey(bar, {1179, 1220, 1170, 1178, 1201, 1168, 1210, 1209, 1175, 1204});
  const bool named = !EqualNoCase(BaseName(in.documentName), "untitled");
  SetGreyed(bar, 1183, !(in.cSource && named));
  if (MenuItem* id = FindMenuItem(bar, 1182)) id->checked = in.cSource && in.checkIdentifier;

  if (in.childActive) {
    SetGreyed(bar, 1151, !in.modified);
    SetGreyed(bar, 1103, false);
  } else {
    SetGreyed(bar, 1151, false);
    SetGreyed(bar, 1103, true);
  }

  if (!in.selection && !in.toolActive) Grey(bar, {1111, 1112});
  if (!in.saveSettingsOnExit) Grey(bar, {1248, 1125, 1152});

  if (!in.project) {
    Grey(bar, {1250, 1231, 1198, 1271, 1267, 1222, 1230});
    if (!in.building) Grey(bar, {1192, 1270});
  }
  if (in.building) Grey(bar, {1192, 1267, 1270, 1271, 1295, 1290, 1268});

  if (!in.project || !in.cmsDirectory)
    Grey(bar, {1223, 1242, 1224, 1236, 1226, 1241, 1227, 1232, 1238, 1235, 1239, 1240});
  if (!in.releases) Grey(bar, {1237, 1234});

  // Make is enabled for a project that has a makefile; otherwise it is enabled only for C source.
  SetGreyed(bar, 1156, (in.project && in.makefile) ? false : !in.cSource);

  if (in.debugging) {
    if (debuggerUpdate) debuggerUpdate(bar);
  } else {
    UpdateResourceMenu(bar, in);
  }
}

}  // namespace mirel
