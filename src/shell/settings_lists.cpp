/*
 * Converts the numbered lists of the IDE key to and from store values: a count value, then values
 * for each entry numbered from 1. Utility value names are catalogue texts formatted with the entry
 * number, and the others come from fixed patterns such as "Macro%dCode". Each list has a reader
 * that stops early when an entry's needed values are missing and a writer that stops at the first
 * failed write; ValueReader and ValueWriter receive them as a pair. Macros, bindings and open
 * documents pack an entry into strings with a text builder and a parser that match each other.
 */
#include "shell/settings_lists.h"

#include <cctype>
#include <cstdio>

#include "shell/catalogue.h"

namespace mirel {

namespace {

// Catalogue names of the utility values.
constexpr unsigned kNumberOfUtilities = 262, kUtilNickname = 263, kUtilProgname = 264,
                   kUtilProgArgs = 265, kUtilStartDir = 266, kUtilId = 267;

// The catalogue text of id serves as the format, with n filled in.
std::string Numbered(unsigned id, int n) { return FormatText(id, n); }

// A decimal number from the front of text, and the rest behind it.
int TakeNumber(std::string_view& text) {
  // "  12 3" returns 12 and leaves " 3"; text with no number at its front returns 0 and loses only
  // its leading blanks, so every later field reads 0 too.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  int value = ParseNumber(text.substr(start, i - start));
  text.remove_prefix(i);
  return value;
}

}  // namespace

std::vector<Utility> ReadUtilities(SettingsStore& store) {
  std::vector<Utility> list;
  // Read from the last down to the first, each in front, so the list comes back in its order.
  for (int i = store.ReadNumberById(kNumberOfUtilities, 0); i >= 1; --i) {
    Utility u;
    if (!store.ReadString(Numbered(kUtilNickname, i), u.nickname) ||
        !store.ReadString(Numbered(kUtilProgname, i), u.program) ||
        !store.ReadString(Numbered(kUtilProgArgs, i), u.arguments) ||
        !store.ReadString(Numbered(kUtilStartDir, i), u.startDir))
      break;
    // Nicknames are cut to kNicknameLength characters.
    if (u.nickname.size() > kNicknameLength) u.nickname.resize(kNicknameLength);
    // A missing id reads as 0 and does not end the list.
    u.id = static_cast<std::uint16_t>(store.ReadNumber(Numbered(kUtilId, i), 0));
    list.insert(list.begin(), std::move(u));
  }
  return list;
}

int WriteUtilities(SettingsStore& store, const std::vector<Utility>& utilities) {
  // The count is written first, so an empty list still stores 0 and reads back empty.
  if (!store.WriteNumberById(kNumberOfUtilities, static_cast<int>(utilities.size()))) return 0;
  int i = 0;
  for (const auto& u : utilities) {
    ++i;
    if (!store.WriteString(Numbered(kUtilNickname, i), u.nickname) ||
        !store.WriteString(Numbered(kUtilProgname, i), u.program) ||
        !store.WriteString(Numbered(kUtilProgArgs, i), u.arguments) ||
        !store.WriteString(Numbered(kUtilStartDir, i), u.startDir) ||
        !store.WriteNumber(Numbered(kUtilId, i), u.id))
      return 0;
  }
  return 1;
}

std::vector<std::string> MacroTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  char digits[4];
  for (char c : text) {
    // Every byte becomes three decimal digits with leading zeros: "Hi" gives "072105".
    std::snprintf(digits, sizeof digits, "%03d", static_cast<unsigned char>(c));
    line += digits;
    // A line is flushed once it passes 60 digits, that is, with the 21st character's 63 digits;
    // empty text gives no lines.
    if (line.size() > 60) {  // 21 characters a line
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<MacroSetting> ReadMacros(SettingsStore& store) {
  std::vector<MacroSetting> macros;
  int count = store.ReadNumber("Macros", 0);
  for (int i = 1; i <= count; ++i) {
    MacroSetting m;
    // A missing code leaves the field empty and does not end the list.
    store.ReadString(Format("Macro%dCode", i), m.code);
    m.position = store.ReadNumber(Format("Macro%dPosition", i), 0);
    int length = store.ReadNumber(Format("Macro%dLength", i), 0);
    // A missing or non-positive length ends the whole list, not only this macro.
    if (length <= 0) break;
    std::string line;
    // Lines are numbered from 0 and read until the text reaches the stored length; a missing line
    // or one shorter than three digits stops early, so the text can come back shorter than the
    // length.
    for (int n = 0; static_cast<int>(m.text.size()) < length; ++n) {
      if (!store.ReadString(Format("Macro%dTextLine%d", i, n), line) || line.size() < 3) break;
      for (size_t at = 0; at + 3 <= line.size() && static_cast<int>(m.text.size()) < length; at += 3)
        m.text += static_cast<char>(ParseNumber(line.substr(at, 3)));
    }
    macros.push_back(std::move(m));
  }
  return macros;
}

int WriteMacros(SettingsStore& store, const std::vector<MacroSetting>& macros) {
  if (!store.WriteNumber("Macros", static_cast<int>(macros.size()))) return 0;
  int i = 0;
  for (const auto& m : macros) {
    ++i;
    if (!store.WriteString(Format("Macro%dCode", i), m.code) ||
        !store.WriteNumber(Format("Macro%dPosition", i), m.position) ||
        !store.WriteNumber(Format("Macro%dLength", i), static_cast<int>(m.text.size())))
      return 0;
    int n = 0;
    for (const auto& line : MacroTextLines(m.text))
      if (!store.WriteString(Format("Macro%dTextLine%d", i, n++), line)) return 0;
  }
  return 1;
}

std::string AcceleratorText(const AcceleratorSetting& a) {
  // Each field is right-aligned in four characters: row 3, key 65, command 100 and modifiers 1
  // give "   3  65 100   1", which ParseAccelerator cuts back into 4-character columns.
  return Format("%4d%4d%4d%4d", a.row, a.key, a.command, a.modifiers);
}

AcceleratorSetting ParseAccelerator(std::string_view text) {
  int field[4] = {0, 0, 0, 0};
  // Columns missing from a short text stay 0.
  for (size_t f = 0; f < 4 && f * 4 < text.size(); ++f) field[f] = ParseNumber(text.substr(f * 4, 4));
  // Every binding read back carries kChangedBinding in its modifiers.
  return {field[0], field[1], field[2], field[3] | kChangedBinding};
}

std::vector<AcceleratorSetting> ReadAccelerators(SettingsStore& store) {
  std::vector<AcceleratorSetting> list;
  int count = store.ReadNumber("Accelerators", 0);
  std::string text;
  for (int i = 1; i <= count && store.ReadString(Format("Accel%d", i), text); ++i)
    list.push_back(ParseAccelerator(text));
  return list;
}

int WriteAccelerators(SettingsStore& store, const std::vector<AcceleratorSetting>& accelerators) {
  if (!store.WriteNumber("Accelerators", static_cast<int>(accelerators.size()))) return 0;
  int i = 0;
  for (const auto& a : accelerators)
    if (!store.WriteString(Format("Accel%d", ++i), AcceleratorText(a))) return 0;
  return 1;
}

std::string OpenFileText(const OpenFileEntry& e, bool quote) {
  // A name holding a blank or tab is always quoted; WriteOpenFiles passes false, so all other
  // names stay bare.
  bool quoted = quote || e.name.find_first_of(" \t") != std::string::npos;
  return Format(quoted ? "\"%s\" %d %d %d %d %d" : "%s %d %d %d %d %d", e.name.c_str(),
                e.firstLine, e.left, e.top, e.right, e.bottom);
}

OpenFileEntry ParseOpenFile(std::string_view text) {
  OpenFileEntry e;
  size_t end;
  if (!text.empty() && text.front() == '"') {
    end = text.find('"', 1);
    // Without a closing quote the name runs to the end of the text, and all five numbers then read
    // 0.
    e.name = text.substr(1, end == std::string_view::npos ? end : end - 1);
    end = end == std::string_view::npos ? text.size() : end + 1;
  } else {
    // An unquoted name ends at the first blank or tab, or at the end of the text.
    end = std::min(text.find_first_of(" \t"), text.size());
    e.name = text.substr(0, end);
  }
  text.remove_prefix(end);
  for (int* field : {&e.firstLine, &e.left, &e.top, &e.right, &e.bottom}) *field = TakeNumber(text);
  return e;
}

std::vector<OpenFileEntry> ReadOpenFiles(SettingsStore& store) {
  std::vector<OpenFileEntry> files;
  int count = store.ReadNumber("OpenFiles", 0);
  std::string text;
  for (int i = 1; i <= count && store.ReadString(Format("OpenFile%d", i), text); ++i)
    files.push_back(ParseOpenFile(text));
  return files;
}

int WriteOpenFiles(SettingsStore& store, const std::vector<OpenFileEntry>& files) {
  if (!store.WriteNumber("OpenFiles", static_cast<int>(files.size()))) return 0;
  int i = 0;
  for (const auto& f : files)
    if (!store.WriteString(Format("OpenFile%d", ++i), OpenFileText(f, false))) return 0;
  return 1;
}

}  // namespace mirel
