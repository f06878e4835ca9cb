// The macro list and typing a macro into a document.
#include "editor/macros.h"

#include <algorithm>
#include <cctype>

namespace mirel {

namespace {

bool SameLetter(const std::string& key, char letter) {
  return key.size() == 1 && std::tolower(static_cast<unsigned char>(key[0])) ==
                                std::tolower(static_cast<unsigned char>(letter));
}

// Moves a position forward by count characters, a line end counting as one; stops at the
// document's end.
Position Forward(Document& doc, Position at, int count) {
  while (count > 0 && at.line != doc.Head()) {
    const int left = at.line->length - at.column;
    if (count <= left) {
      at.column += count;
      break;
    }
    count -= left + 1;
    at = {at.line->next, 0};
  }
  return at;
}

}  // namespace

const Macro* MacroList::Find(char letter) const {
  auto it = std::ranges::find_if(macros_, [&](const Macro& m) { return SameLetter(m.key, letter); });
  return it == macros_.end() ? nullptr : &*it;
}

void MacroList::Define(char letter, std::string text, int position) {
  auto it = std::ranges::find_if(macros_, [&](const Macro& m) { return SameLetter(m.key, letter); });
  Macro macro{std::string(1, letter), std::move(text), position, 0};
  if (it == macros_.end())
    macros_.push_back(std::move(macro));
  else
    *it = std::move(macro);
}

void MacroList::Remove(char letter) {
  std::erase_if(macros_, [&](const Macro& m) { return SameLetter(m.key, letter); });
}

MacroList MacroList::FromSettings(const std::vector<MacroSetting>& settings) {
  MacroList list;
  for (const MacroSetting& s : settings)
    if (s.code.size() == 1) list.Define(s.code[0], s.text, s.position);
  return list;
}

std::vector<MacroSetting> MacroList::ToSettings() const {
  std::vector<MacroSetting> settings;
  for (const Macro& m : macros_) settings.push_back({m.key, m.position, m.text});
  return settings;
}

int TypeMacro(Document& doc, const MacroList& macros, char letter, const MacroTyping& typing) {
  const Macro* macro = macros.Find(letter);
  if (!macro || !typing.typeAtCaret) return 0;
  // Held as line number and column: typing may give the caret line a new record.
  PositionSet& editing = doc.Editing();
  const int startLine = doc.LineNumber(editing.caret.line);
  const int startColumn = editing.caret.column;
  typing.typeAtCaret(macro->text);
  const Position start{doc.LineAt(startLine), startColumn};
  if (typing.recordMacro) typing.recordMacro(start, doc.Editing().caret);
  doc.Editing().caret = Forward(doc, start, macro->position);
  doc.Editing().anchor = {};
  return 1;
}

}  // namespace mirel
