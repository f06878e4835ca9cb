// Describing and parsing key bindings with the key names of the catalogue (291 to 306).
#include "editor/key_binding_text.h"

#include <cctype>

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

// Catalogue texts used here: the Shift name, the text shown for no binding, and the two refusals
// in ParseBinding.
constexpr unsigned kShiftName = 306, kNothing = 4577, kUsedBySystem = 407, kReservedUtility = 408;

struct KeyName {
  unsigned message;
  std::uint8_t key;
};
// Return, Ins, Home, PgUp, PgDn, Esc, Ctrl, Alt, Del, End, Tab, the arrows and Shift.
constexpr std::uint8_t kTabKey = 9, kShiftKey = 16, kCtrlKey = 17, kAltKey = 18;
// NamedKey returns the first entry whose name occurs in the text, so the order decides between
// names that contain each other.
constexpr KeyName kKeyNames[] = {
    {291, vk::Return}, {292, vk::Insert}, {293, vk::Home},   {294, vk::PageUp},
    {295, vk::PageDown}, {296, vk::Escape}, {297, kCtrlKey}, {298, kAltKey},
    {299, vk::Delete}, {300, vk::End},    {301, kTabKey},   {302, vk::Left},
    {303, vk::Right},  {304, vk::Up},     {305, vk::Down},  {306, kShiftKey}};

std::string Upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Finds word in text and blanks it out; true when it was there.
bool TakeWord(std::string& text, const std::string& word) {
  const std::size_t at = text.find(word);
  if (at == std::string::npos) return false;
  // The word is blanked, not erased, so that the key search that follows cannot find it again:
  // "CTRL+HOME" becomes "    +HOME".
  text.replace(at, word.size(), word.size(), ' ');
  return true;
}

std::optional<std::uint8_t> NamedKey(const std::string& text) {
  for (const KeyName& name : kKeyNames)
    if (text.find(Upper(Text(name.message))) != std::string::npos) return name.key;
  return std::nullopt;
}

std::optional<std::uint8_t> FunctionKey(const std::string& text) {
  // Looks for "F" followed by one or two digits: "F12" gives 12, while "F0" gives 0 and the search
  // goes on.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != 'F' || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) continue;
    int n = text[i + 1] - '0';
    if (i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 2])))
      n = n * 10 + (text[i + 2] - '0');
    if (n >= 1) return static_cast<std::uint8_t>(vk::F(n));
  }
  return std::nullopt;
}

// With a modifier typed, the first character left is the key; "Ctrl+Q" skips the "+".
std::optional<std::uint8_t> CharacterKey(const std::string& text) {
  // The first non-blank character is the key: "    +Q" gives 'Q'. A "+" with nothing after it is
  // taken as the key itself.
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return std::nullopt;
  if (text[at] == '+') {
    const std::size_t next = text.find_first_not_of(' ', at + 1);
    if (next != std::string::npos) at = next;
  }
  return static_cast<std::uint8_t>(text[at]);
}

// F1 to F24 have names; function keys up to F99 can be typed.
constexpr int kNamedFunctionKeys = 24;

// Gives 1 for F1 and 12 for F12.
int FunctionNumber(std::uint8_t key) { return key - vk::F(1) + 1; }

}  // namespace

std::string DescribeBinding(BindingKey b) {
  const std::uint8_t mods = b.modifiers & ~keymod::Changed;
  // Key 0 with no modifiers is shown as the catalogue's text for no binding.
  if (b.key == 0 && mods == 0) return Text(kNothing);
  std::string text;
  // Modifiers are always written in the order Shift, Alt, Ctrl.
  if (mods & keymod::Shift) text += Format("%s+", Text(kShiftName));
  if (mods & keymod::Alt) text += "Alt+";
  if (mods & keymod::Ctrl) text += "Ctrl+";
  if (mods & keymod::Character) {
    text += static_cast<char>(b.key);
  } else if (b.key >= vk::F(1) && b.key <= vk::F(kNamedFunctionKeys)) {
    text += Format("F%d", FunctionNumber(b.key));
  } else {
    // A key that is not in the table yields only the modifier prefix.
    for (const KeyName& name : kKeyNames)
      if (name.key == b.key) text += Text(name.message);
  }
  return text;
}

std::optional<BindingKey> ParseBinding(Host& host, std::string_view typed) {
  // The input is cut to kMaxBindingText and upper-cased, so matching ignores case.
  std::string text = Upper(typed.substr(0, kMaxBindingText));
  BindingKey result;
  if (TakeWord(text, "CTRL")) result.modifiers |= keymod::Ctrl;
  if (TakeWord(text, "ALT")) result.modifiers |= keymod::Alt;
  // The Shift word comes from the catalogue, so it matches the same text that DescribeBinding
  // writes.
  if (TakeWord(text, Upper(Text(kShiftName)))) result.modifiers |= keymod::Shift;

  std::optional<std::uint8_t> key = NamedKey(text);
  if (!key) key = FunctionKey(text);
  // A bare character is accepted only together with a modifier, and it is then marked as a
  // character key.
  if (!key && result.modifiers != 0) {
    key = CharacterKey(text);
    result.modifiers |= keymod::Character;
  }
  if (!key) {
    host.Beep();
    return std::nullopt;
  }
  result.key = *key;

  // Character keys skip the reserved-key checks.
  if (!(result.modifiers & keymod::Character)) {
    const int f = FunctionNumber(result.key);
    const bool ctrl = result.modifiers & keymod::Ctrl, alt = result.modifiers & keymod::Alt;
    // Ctrl+F4, Alt+F4, Ctrl+F6 and F10 with any modifiers are refused.
    if ((f == 4 && (ctrl || alt)) || (f == 6 && ctrl) || f == 10) {
      ErrorBox(host, FormatText(kUsedBySystem, DescribeBinding(result).c_str()));
      return std::nullopt;
    }
    // Shift with F1 to F12 is refused with a message of its own.
    if ((result.modifiers & keymod::Shift) && f >= 1 && f <= 12) {
      ErrorBox(host, FormatText(kReservedUtility, DescribeBinding(result).c_str()));
      return std::nullopt;
    }
  }
  return result;
}

std::string MenuTextWithBinding(std::string_view itemText, BindingKey binding) {
  // Keeps the item text up to its first tab, or all of it when there is none, so an older binding
  // is replaced rather than added to.
  std::string text(itemText.substr(0, itemText.find('\t')));
  return text + "\t" + DescribeBinding(binding);
}

}  // namespace mirel
