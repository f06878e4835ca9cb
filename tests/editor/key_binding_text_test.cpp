// Key bindings as text: describing rows and parsing what the user types in the binding form.
#include <gtest/gtest.h>

#include "editor/key_binding_text.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using namespace keymod;

// Modifier names come in a fixed order: Shift before Ctrl, and Alt before Ctrl. Changed adds
// nothing to the text, and a key of 0 reads "<nothing>".
TEST(KeyBindingText, DescribesModifiersInOrderThenTheKey) {
  const struct {
    BindingKey binding;
    const char* text;
  } cases[] = {
      {{0, 0}, "<nothing>"},
      {{0, Changed}, "<nothing>"},
      {{'S', Ctrl | Character}, "Ctrl+S"},
      {{118, Ctrl | Shift}, "Shift+Ctrl+F7"},
      {{115, Alt}, "Alt+F4"},
      {{135, 0}, "F24"},
      {{136, 0}, ""},  // past F24: no name
      {{39, Ctrl | Shift | Changed}, "Shift+Ctrl+R.Arrow"},
      {{45, Shift}, "Shift+Ins"},
      {{13, Alt | Ctrl}, "Alt+Ctrl+Return"},
  };
  // Each case text also serves as the failure label, so a failure names the binding that went
  // wrong.
  for (const auto& c : cases) EXPECT_EQ(DescribeBinding(c.binding), c.text) << c.text;
}

// Parsing ignores case and accepts '+' or blanks between parts, even with blanks around the '+'.
// In "ctrl++" the second '+' is the key. Function keys parse past F24: "F99" gives 210, which
// DescribeBinding has no name for.
TEST(KeyBindingText, ParsesWhatTheUserTypes) {
  const struct {
    const char* typed;
    BindingKey binding;
  } cases[] = {
      {"ctrl+q", {'Q', Ctrl | Character}},
      {"ctrl f5", {116, Ctrl}},
      {"F13", {124, 0}},
      {"alt+shift+pgdn", {34, Alt | Shift}},
      {"Ctrl + Del", {46, Ctrl}},
      {"shift+ctrl+l.arrow", {37, Ctrl | Shift}},
      {"ctrl++", {'+', Ctrl | Character}},
      {"Alt F99", {210, Alt}},
      {"ALT+F12", {123, Alt}},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    EXPECT_EQ(ParseBinding(host, c.typed), c.binding) << c.typed;
    // A valid binding shows nothing on the host.
    EXPECT_TRUE(host.shown.empty()) << c.typed;
  }
}

TEST(KeyBindingText, RefusesKeysTheSystemOrTheUtilitiesKeep) {
  const struct {
    const char* typed;
    unsigned message;
    const char* described;
  } cases[] = {
      {"Alt+F4", 407, "Alt+F4"},     {"ctrl f4", 407, "Ctrl+F4"},
      {"ctrl+F6", 407, "Ctrl+F6"},   {"F10", 407, "F10"},
      {"shift f10", 407, "Shift+F10"}, {"Shift+F5", 408, "Shift+F5"},
      {"shift+ctrl+f1", 408, "Shift+Ctrl+F1"},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    EXPECT_EQ(ParseBinding(host, c.typed), std::nullopt) << c.typed;
    // A refused key yields std::nullopt and exactly one message, 407 or 408, filled with the
    // binding written out in its described form.
    EXPECT_EQ(host.Messages(), std::vector<std::string>{FormatText(c.message, c.described)})
        << c.typed;
  }
  ScriptedHost host;
  // Only these exact combinations are refused: Alt+F6 and Shift+F13 parse normally.
  EXPECT_EQ(ParseBinding(host, "alt f6"), (BindingKey{117, Alt}));  // only Ctrl+F6 is kept
  EXPECT_EQ(ParseBinding(host, "shift+f13"), (BindingKey{124, Shift}));
}

TEST(KeyBindingText, TextWithoutAKeyBeeps) {
  ScriptedHost host;
  EXPECT_EQ(ParseBinding(host, "q"), std::nullopt);
  EXPECT_EQ(ParseBinding(host, "ctrl"), std::nullopt);
  // Each text without a key produces one entry on the host, and the first of them is a beep.
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown[0].kind, Shown::Beep);
}

TEST(KeyBindingText, MenuItemsShowTheirBindingAfterATab) {
  // Any text after the tab is replaced by the binding's description. Without a tab, one is added
  // before it.
  EXPECT_EQ(MenuTextWithBinding("Cu&t\tCtrl+X", {46, Shift | Changed}), "Cu&t\tShift+Del");
  EXPECT_EQ(MenuTextWithBinding("&Line", {'G', Ctrl | Character}), "&Line\tCtrl+G");
}

}  // namespace
}  // namespace mirel
