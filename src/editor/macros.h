#pragma once
// Keyboard macros: a text bound to a letter, typed at the caret by Ctrl with that letter.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/document.h"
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

// What typing a macro needs of the view and the undo log.
struct MacroTyping {
  // Types text at the caret of the document's editing set: a line feed as Enter, a tab as Tab,
  // other characters as typed.
  std::function<void(std::string_view text)> typeAtCaret;
  // One undo record for the text typed between the two positions.
  std::function<void(const Position& start, const Position& end)> recordMacro;
};

// Ctrl with a letter in an editor view: types the letter's macro, then puts the caret where the
// macro started and moves it forward by the macro's position (a line end counts as one
// character). 0 when the letter has no macro.
int TypeMacro(Document& doc, const MacroList& macros, char letter, const MacroTyping& typing);

}  // namespace mirel
