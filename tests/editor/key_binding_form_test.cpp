// The binding form, menu texts that show bindings, and changed rows in the settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/key_binding_form.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using namespace keyform;
// Command id of the Edit menu's Cut item, used to look it up in the menu and the table.
constexpr CommandId kCut = 1111;

// Returns the index of the first list item whose text, after PlainMenuText, equals plain, or -1 if
// none does.
int IndexOf(const Form& form, const std::string& plain) {
  const auto& items = form.Find(Items)->items;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (PlainMenuText(items[i]) == plain) return static_cast<int>(i);
  return -1;
}

// Chooses the item, types the binding and presses Assign.
void Assign(Form& form, const std::string& plain, const std::string& typed) {
  form.Find(Items)->selected = IndexOf(form, plain);
  // Setting selected alone does not notify the form, so onChange is called to let it react to the
  // new item.
  form.onChange(form, Items);
  form.Find(Binding)->value = typed;
  form.Press(keyform::Assign);
}

// std::ranges::equal also needs both lists to be the same length. Rows compare on key, command,
// modifiers and withoutDocument.
bool SameRows(const std::vector<KeyBinding>& a, const std::vector<KeyBinding>& b) {
  return std::ranges::equal(a, b, [](const KeyBinding& x, const KeyBinding& y) {
    return x.key == y.key && x.command == y.command && x.modifiers == y.modifiers &&
           x.withoutDocument == y.withoutDocument;
  });
}

class KeyBindingFormTest : public ::testing::Test {
 protected:
  ScriptedHost host;
  KeyBindingTable keys;
  MenuBar menu = EditMenu();
  std::vector<KeyBinding> unplaced;
  // Members initialise in declaration order, so menu is built before cutText reads Cut's text from
  // it.
  const std::string cutText = PlainMenuText(FindMenuItem(menu, kCut)->text);
};

TEST_F(KeyBindingFormTest, AssigningANewKeyToCutShowsItInTheMenuAfterOk) {
  // The single Yes answers the confirmation for the new key. The host then shows message 409 with
  // the command text and the key.
  host.answers.push_back(Answer::Yes);
  host.forms.push_back([&](Form& form) {
    Assign(form, cutText, "alt+F7");
    EXPECT_EQ(form.Find(Current)->text, "Alt+F7");
    return kIdOk;
  });
  ASSERT_TRUE(RunKeyBindingForm(host, keys, menu, unplaced));
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{FormatText(409, cutText.c_str(), "Alt+F7")});
  const KeyBinding* row = keys.FindCommand(kCut);
  EXPECT_EQ(row->key, vk::F(7));
  // An assigned row carries keymod::Changed beside its real modifiers, and FindKey matches it on
  // Alt alone.
  EXPECT_EQ(row->modifiers, keymod::Alt | keymod::Changed);
  EXPECT_EQ(keys.FindKey(vk::F(7), keymod::Alt), row);
  const std::string text = FindMenuItem(menu, kCut)->text;
  EXPECT_EQ(text.substr(text.find('\t')), "\tAlt+F7");

  // Only the changed Cut row is returned. Applying it to a fresh table and menu reproduces the
  // same rows and the same menu text.
  const std::vector<AcceleratorSetting> saved = ChangedBindings(keys);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].command, kCut);
  KeyBindingTable fresh;
  MenuBar freshMenu = EditMenu();
  ApplyChangedBindings(fresh, saved, freshMenu, unplaced);
  EXPECT_TRUE(SameRows(fresh.Rows(), keys.Rows()));
  EXPECT_EQ(FindMenuItem(freshMenu, kCut)->text, text);
}

TEST_F(KeyBindingFormTest, CancelRefusalsAndNoLeaveTheTableAsItWas) {
  const std::vector<KeyBinding> before = keys.Rows();
  // Answers are used in order. "shift f5" is refused with message 408 before any question, so No
  // goes to ctrl+k and Yes to ctrl+j.
  host.answers = {Answer::No, Answer::Yes};
  host.forms.push_back([&](Form& form) {
    Assign(form, cutText, "shift f5");  // refused: reserved for the utilities
    Assign(form, cutText, "ctrl+k");    // answered No
    Assign(form, cutText, "ctrl+j");    // Yes, but the form is cancelled
    return kIdCancel;
  });
  EXPECT_FALSE(RunKeyBindingForm(host, keys, menu, unplaced));
  EXPECT_TRUE(SameRows(keys.Rows(), before));
  EXPECT_EQ(host.Messages()[0], FormatText(408, "Shift+F5"));
  // After Cancel, Cut's menu text is the same as in a newly built Edit menu.
  EXPECT_EQ(FindMenuItem(menu, kCut)->text, FindMenuItem(EditMenu(), kCut)->text);
}

TEST_F(KeyBindingFormTest, CommandsWithoutAMenuItemAreRememberedUpToFour) {
  // Five commands with no menu item are shown, but only four are kept: 1163, the fifth, is
  // dropped.
  for (CommandId id : {1115, 1153, 1154, 1155, 1163}) {
    KeyBinding row{vk::F(13), id, keymod::Changed, 0};
    ShowBindingInMenu(menu, row, unplaced);
  }
  ASSERT_EQ(unplaced.size(), 4u);
  EXPECT_EQ(unplaced[3].command, 1155);
  ShowBindingInMenu(menu, {vk::F(14), 1153, keymod::Changed, 0}, unplaced);
  // Showing 1153 again replaces its entry at index 1 instead of adding a new one.
  EXPECT_EQ(unplaced[1].key, vk::F(14));  // the same command takes its old place
}

}  // namespace
}  // namespace mirel
