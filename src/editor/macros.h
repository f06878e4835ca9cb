#pragma once
// Keyboard macros: a text bound to a letter, typed at the caret by Ctrl with that letter (the view
// types it; the list answers which text and where the caret goes in it).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/settings_lists.h"

namespace mirel {

struct Macro {
  std::string key;        // one letter, as the user defined it
  std::string text;
  int position = 0;       // the caret offset inside the text after typing it
  std::uint16_t reserved = 0;
};

// Kept in the order of definition.
class MacroList {
 public:
  // The macro of a letter, in either case; null when there is none.
  const Macro* Find(char letter) const;
  // A macro defined again for a letter replaces the old one in its place.
  void Define(char letter, std::string text, int position);
  void Remove(char letter);
  const std::vector<Macro>& All() const { return macros_; }

  // The settings' Macros values, both ways.
  static MacroList FromSettings(const std::vector<MacroSetting>& settings);
  std::vector<MacroSetting> ToSettings() const;

 private:
  std::vector<Macro> macros_;
};

}  // namespace mirel
