// Keyboard macros: the list, its settings values and its form.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/macros.h"
#include "editor/macros_form.h"
#include "editor_fixture.h"

namespace mirel {
namespace {

using MacrosTest = EditorTest;

TEST_F(MacrosTest, ALetterFindsItsMacroInEitherCaseAndRedefiningReplaces) {
  // Letters are stored as given. Find matches either case, and defining an existing letter
  // replaces its text and position in place.
  MacroList macros;
  macros.Define('A', "first", 0);
  macros.Define('b', "bee", 1);
  ASSERT_NE(macros.Find('a'), nullptr);
  EXPECT_EQ(macros.Find('a')->text, "first");
  EXPECT_EQ(macros.Find('B')->text, "bee");
  macros.Define('a', "again", 2);
  ASSERT_EQ(macros.All().size(), 2u);
  EXPECT_EQ(macros.All()[0].text, "again");  // keeps its place in the list
  EXPECT_EQ(macros.Find('A')->position, 2);
  macros.Remove('A');
  EXPECT_EQ(macros.Find('a'), nullptr);
  EXPECT_EQ(macros.Find('z'), nullptr);

  const std::vector<MacroSetting> saved = macros.ToSettings();
  // Each settings row holds the letter as a string, the position and the text. A FromSettings
  // round trip returns the same rows.
  EXPECT_EQ(saved, (std::vector<MacroSetting>{{"b", 1, "bee"}}));
  EXPECT_EQ(MacroList::FromSettings(saved).ToSettings(), saved);
}

TEST_F(MacrosTest, TheFormWorksOnACopyThatOkPutsInPlace) {
  using namespace macroform;
  MacroList macros;
  macros.Define('x', "old", 0);
  // The same steps run in both forms, so only the button pressed differs.
  auto fill = [](Form& form) {
    form.Find(Key)->value = "7";  // not a letter: beeps, the field is cleared
    form.onChange(form, Key);
    EXPECT_EQ(form.Value(Key), "");
    form.Find(Key)->value = "X";  // shows the text of "x"
    form.onChange(form, Key);
    EXPECT_EQ(form.Value(Text), "old");
    form.Press(Delete);
    EXPECT_EQ(form.Value(Text), "");
    form.Find(Key)->value = "i";
    form.Find(Text)->value = "if () {\n}";
    // The text caret at 4 becomes the macro's stored position.
    form.Find(Text)->caret = 4;
    form.Press(Add);
  };
  host.forms.push_back([&](Form& form) {
    fill(form);
    return kIdCancel;
  });
  // Cancel returns false and leaves the list as it was, though the form's copy was changed and the
  // invalid key beeped.
  EXPECT_FALSE(RunMacroForm(host, macros));
  EXPECT_EQ(macros.ToSettings(), (std::vector<MacroSetting>{{"x", 0, "old"}}));
  EXPECT_TRUE(std::ranges::any_of(host.shown, [](const Shown& s) { return s.kind == Shown::Beep; }));

  host.forms.push_back([&](Form& form) {
    fill(form);
    return kIdOk;
  });
  EXPECT_TRUE(RunMacroForm(host, macros));
  // After OK, the copy replaces the list: "x" was deleted, and "i" was added with position 4.
  EXPECT_EQ(macros.ToSettings(), (std::vector<MacroSetting>{{"i", 4, "if () {\n}"}}));
}

}  // namespace
}  // namespace mirel
