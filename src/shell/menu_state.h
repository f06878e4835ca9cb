#pragma once
// Greying and checking of the menu items before a menu opens, from the state of the active
// document, the project, the build and the debug session.
#include <functional>
#include <string>

#include "shell/key_bindings.h"
#include "shell/menus.h"

namespace mirel {

struct MenuStateInput {
  bool hasDocument = false;
  std::string documentName;     // file name of the active document
  bool readOnly = false;
  bool cSource = false;         // its language has C support
  bool checkIdentifier = false; // the language marks it for the ID time stamp (1182 checked)
  bool childActive = false;     // an MDI child is the active window
  bool modified = false;
  bool selection = false;
  bool toolActive = false;      // the resource tool window is the active one
  bool toolExists = false;
  bool saveSettingsOnExit = false;
  bool project = false;
  bool makefile = false;        // the project has a makefile
  bool building = false;
  bool cmsDirectory = false;    // the project has a CMS archive directory
  bool releases = false;        // the project has a release list
  bool debugging = false;
};

// Runs while a debug session is active, in place of the resource-menu rules.
using DebuggerMenuUpdate = std::function<void(MenuBar&)>;

void UpdateMenuState(MenuBar& bar, const KeyBindingTable& keys, const MenuStateInput& in,
                     const DebuggerMenuUpdate& debuggerUpdate = {});

}  // namespace mirel
