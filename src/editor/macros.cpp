// The macro list.
#include "editor/macros.h"

#include <algorithm>
#include <cctype>

namespace mirel {

namespace {

// A key of more than one character never matches, and case is ignored, so 'a' finds a macro stored
// under 'A'.
bool SameLetter(const std::string& key, char letter) {
  return key.size() == 1 && std::tolower(static_cast<unsigned char>(key[0])) ==
                                std::tolower(static_cast<unsigned char>(letter));
}

}  // namespace

const Macro* MacroList::Find(char letter) const {
  auto it = std::ranges::find_if(macros_, [&](const Macro& m) { return SameLetter(m.key, letter); });
  return it == macros_.end() ? nullptr : &*it;
}

// The key keeps the letter as given, so a redefinition also replaces the stored case and resets
// reserved to 0, keeping the macro's place in the list.
void MacroList::Define(char letter, std::string text, int position) {
  auto it = std::ranges::find_if(macros_, [&](const Macro& m) { return SameLetter(m.key, letter); });
  Macro macro{std::string(1, letter), std::move(text), position, 0};
  if (it == macros_.end())
    macros_.push_back(std::move(macro));
  else
    *it = std::move(macro);
}

// Removes every macro whose key matches the letter in either case.
void MacroList::Remove(char letter) {
  std::erase_if(macros_, [&](const Macro& m) { return SameLetter(m.key, letter); });
}

// Settings whose code is not exactly one character are dropped; a later setting for the same
// letter replaces an earlier one.
MacroList MacroList::FromSettings(const std::vector<MacroSetting>& settings) {
  MacroList list;
  for (const MacroSetting& s : settings)
    if (s.code.size() == 1) list.Define(s.code[0], s.text, s.position);
  return list;
}

// The reserved field is not carried into the settings.
std::vector<MacroSetting> MacroList::ToSettings() const {
  std::vector<MacroSetting> settings;
  for (const Macro& m : macros_) settings.push_back({m.key, m.position, m.text});
  return settings;
}

}  // namespace mirel
