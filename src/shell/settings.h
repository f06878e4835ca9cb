#pragma once
// The IDE's settings: every value of its key with its default, read once at start-up and written
// once at exit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/registry.h"
#include "shell/settings_lists.h"
#include "shell/settings_store.h"

namespace mirel {

// Bits of EditorFlags, as the editor configuration dialog shows them.
enum EditorFlag : int {
  kIndentAutomatically = 1,
  kCheckSyntaxWhenSaving = 2,
  kGenerateBackups = 4,
  kSmallOutputFont = 8,
  kSaveBeforeBuild = 16,
  kTestTargetBeforeDebugging = 32,
  kAutoSave = 64,
};

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const ScreenRect&) const = default;
};

// One field per value, in the order they are written; colours are 0x00BBGGRR.
struct Settings {
  ScreenRect statusBar;  // the files bar; empty: not shown at start
  int tabsize = 4;
  std::uint16_t findFlags = 0;
  std::uint32_t commentColor = 0x808080;
  std::uint32_t keywordColor = 0x0000C0;
  std::int16_t outputWndHeight = 0;
  int editorFlags = 47;
  std::uint16_t grep = 0;
  int fontHeight = -13;
  int fontStyle = 0;
  int print = 1053;
  int frameZoomed = 0;
  int fontFamily = 49;
  std::uint32_t textColor = 0;
  std::uint32_t backgroundColor = 0xFFFFFF;
  std::string printerFontName = "Courier New";
  int printerFontSize = 0;
  std::int16_t subScroll = 1;
  std::vector<Utility> utilities;
  std::vector<MacroSetting> macros;
  std::vector<AcceleratorSetting> accelerators;
  int includeFlags = 1;
  std::string winHelpDataBase;  // default: bin/win32.hlp of the compiler root
  std::string winHelpComp = "hcrtf.exe";
  std::string currentDir;       // default: the start directory
  std::string fontName = "Courier";
  std::string debuggerArguments;
  std::string debuggerDir;      // default: the start directory
  std::string debuggerExeName;
  int debuggerFlags = 0;
  std::string currentFile;
  int frameX = 0, frameY = 0, frameCX = 0, frameCY = 0;
  std::vector<OpenFileEntry> openFiles;  // kept here only while no project is open
  bool operator==(const Settings&) const = default;
};

Settings DefaultSettings(const std::string& compilerRoot, const std::string& startDir);

// What other parts keep among the IDE's values, called at their places in the order of values
// while the store is open; a save hook returning 0 stops the save.
struct SettingsHooks {
  std::function<void(SettingsStore&)> loadLanguages;  // after the utilities
  std::function<int(SettingsStore&)> saveLanguages;
  std::function<void(SettingsStore&)> loadProjectValues;  // after the changed key bindings
  std::function<int(SettingsStore&)> saveProjectValues;
  std::function<bool()> projectOpen;  // a project keeps the list of open documents itself
  // After the store is closed: the current project's own key (and its CMS user name).
  std::function<int()> loadProject;
  std::function<int()> saveProject;
};

struct SettingsLoad {
  Settings settings;
  std::string compilerRoot;
};

// Start-up. Reads every value over the defaults; a value that cannot be read keeps its default.
// 0 when the store cannot be opened: then all defaults, and the program's directory is the
// compiler root.
int LoadAllSettings(Registry& registry, Host& host, const ProgramLocation& where,
                    SettingsLoad& out, const SettingsHooks& hooks = {});
// Exit, when saving settings on exit is on. A failed write stops the rest ("Error %d writing to
// the registry"); what was written stays. 1, or 0.
int SaveAllSettings(Registry& registry, Host& host, const ProgramLocation& where,
                    const Settings& settings, const SettingsHooks& hooks = {});

}  // namespace mirel
