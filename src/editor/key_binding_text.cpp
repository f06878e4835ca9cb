// Describing and parsing key bindings with the key names of the catalogue (291 to 306).
#include "editor/key_binding_text.h"

#include <cctype>

#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

constexpr unsigned kShiftName = 306, kNothing = 4577, kUsedBySystem = 407, kReservedUtility = 408;

struct KeyName {
  unsigned message;
  std::uint8_t key;
};
// Return, Ins, Home, PgUp, PgDn, Esc, Ctrl, Alt, Del, End, Tab, the arrows and Shift.
constexpr KeyName kKeyNames[] = {{291, 13}, {292, 45}, {293, 36}, {294, 33}, {295, 34}, {296, 27},
                                 {297, 17}, {298, 18}, {299, 46}, {300, 35}, {301, 9},  {302, 37},
                                 {303, 39}, {304, 38}, {305, 40}, {306, 16}};

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Finds word in text and blanks it out; true when it was there.
bool TakeWord(std::string& text, const std::string& word) {
  const std::size_t at = text.find(word);
  if (at == std::string::npos) return false;
  text.replace(at, word.size(), word.size(), ' ');
  return true;
}

std::optional<std::uint8_t> NamedKey(const std::string& text) {
  for (const KeyName& name : kKeyNames)
    if (text.find(Upper(Text(name.message))) != std::string::npos) return name.key;
  return std::nullopt;
}

std::optional<std::uint8_t> FunctionKey(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != 'F' || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) continue;
    int n = text[i + 1] - '0';
    if (i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 2])))
      n = n * 10 + (text[i + 2] - '0');
    if (n >= 1) return static_cast<std::uint8_t>(binding::kFirstFunctionKey - 1 + n);
  }
  return std::nullopt;
}

// With a modifier typed, the first character left is the key; "Ctrl+Q" skips the "+".
std::optional<std::uint8_t> CharacterKey(const std::string& text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return std::nullopt;
  if (text[at] == '+') {
    const std::size_t next = text.find_first_not_of(' ', at + 1);
    if (next != std::string::npos) at = next;
  }
  return static_cast<std::uint8_t>(text[at]);
}

int FunctionNumber(std::uint8_t key) { return key - binding::kFirstFunctionKey + 1; }

}  // namespace

std::string DescribeBinding(BindingKey b) {
  const std::uint8_t mods = b.modifiers & ~binding::Changed;
  if (b.key == 0 && mods == 0) return Text(kNothing);
  std::string text;
  if (mods & binding::Shift) text += Format("%s+", Text(kShiftName));
  if (mods & binding::Alt) text += "Alt+";
  if (mods & binding::Ctrl) text += "Ctrl+";
  if (mods & binding::Character) {
    text += static_cast<char>(b.key);
  } else if (b.key >= binding::kFirstFunctionKey && b.key <= binding::kLastNamedFunctionKey) {
    text += Format("F%d", FunctionNumber(b.key));
  } else {
    for (const KeyName& name : kKeyNames)
      if (name.key == b.key) text += Text(name.message);
  }
  return text;
}

std::optional<BindingKey> ParseBinding(Host& host, std::string_view typed) {
  std::string text = Upper(typed.substr(0, binding::kMaxTypedLength));
  BindingKey result;
  if (TakeWord(text, "CTRL")) result.modifiers |= binding::Ctrl;
  if (TakeWord(text, "ALT")) result.modifiers |= binding::Alt;
  if (TakeWord(text, Upper(Text(kShiftName)))) result.modifiers |= binding::Shift;

  std::optional<std::uint8_t> key = NamedKey(text);
  if (!key) key = FunctionKey(text);
  if (!key && result.modifiers != 0) {
    key = CharacterKey(text);
    result.modifiers |= binding::Character;
  }
  if (!key) {
    host.Beep();
    return std::nullopt;
  }
  result.key = *key;

  if (!(result.modifiers & binding::Character)) {
    const int f = FunctionNumber(result.key);
    const bool ctrl = result.modifiers & binding::Ctrl, alt = result.modifiers & binding::Alt;
    if ((f == 4 && (ctrl || alt)) || (f == 6 && ctrl) || f == 10) {
      ErrorBox(host, FormatText(kUsedBySystem, DescribeBinding(result).c_str()));
      return std::nullopt;
    }
    if ((result.modifiers & binding::Shift) && f >= 1 && f <= 12) {
      ErrorBox(host, FormatText(kReservedUtility, DescribeBinding(result).c_str()));
      return std::nullopt;
    }
  }
  return result;
}

std::string MenuTextWithBinding(std::string_view itemText, BindingKey binding) {
  std::string text(itemText.substr(0, itemText.find('\t')));
  return text + "\t" + DescribeBinding(binding);
}

}  // namespace mirel
