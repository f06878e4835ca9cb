#pragma once
// The numbered lists of the IDE key: utilities, keyboard macros, changed key bindings and the
// documents open at exit.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/settings_store.h"

namespace mirel {

// A user-defined tool of the utilities menu.
struct Utility {
  std::uint16_t id = 0;   // its command id
  std::string nickname;   // menu text, at most 11 characters
  std::string program;    // at most 511 characters, like the two below
  std::string arguments;
  std::string startDir;
  bool operator==(const Utility&) const = default;
};
inline constexpr std::size_t kNicknameLength = 11;

// A recorded keyboard macro as stored.
struct MacroSetting {
  std::string code;   // the letter it is bound to
  int position = 0;   // caret offset inside the text after typing it
  std::string text;
  bool operator==(const MacroSetting&) const = default;
};

// A KeyBindingTable row the user changed.
struct AcceleratorSetting {
  int row = 0;
  int key = 0;        // virtual key
  int command = 0;
  int modifiers = 0;  // modifier byte; bit 8 marks a changed row
  bool operator==(const AcceleratorSetting&) const = default;
};
inline constexpr int kChangedBinding = 8;

// A document open at exit: its name, first visible line and window rectangle.
struct OpenFileEntry {
  std::string name;
  int firstLine = 0, left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const OpenFileEntry&) const = default;
};

// Reading stops at the first missing value of a list; writing stops at the first failed write
// (0 after reporting).
std::vector<Utility> ReadUtilities(SettingsStore& store);
int WriteUtilities(SettingsStore& store, const std::vector<Utility>& utilities);
std::vector<MacroSetting> ReadMacros(SettingsStore& store);
int WriteMacros(SettingsStore& store, const std::vector<MacroSetting>& macros);
std::vector<AcceleratorSetting> ReadAccelerators(SettingsStore& store);
int WriteAccelerators(SettingsStore& store, const std::vector<AcceleratorSetting>& accelerators);
std::vector<OpenFileEntry> ReadOpenFiles(SettingsStore& store);
int WriteOpenFiles(SettingsStore& store, const std::vector<OpenFileEntry>& files);

// The value texts: a macro's text as line values of three digits a character, a changed binding
// as "%4d%4d%4d%4d", an open document as "%s %d %d %d %d %d" (quoted, when quote is set or the
// name holds a blank, so that it reads back whole).
std::vector<std::string> MacroTextLines(std::string_view text);
std::string AcceleratorText(const AcceleratorSetting& accelerator);
AcceleratorSetting ParseAccelerator(std::string_view text);
std::string OpenFileText(const OpenFileEntry& entry, bool quote);
OpenFileEntry ParseOpenFile(std::string_view text);

}  // namespace mirel
