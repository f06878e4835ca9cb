// Keyboard macros: the list, its settings form, and typing a macro at the caret.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/edit_primitives.h"
#include "editor/macros.h"
#include "editor/macros_form.h"
#include "editor_fixture.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

class MacrosTest : public EditorTest {
 protected:
  MacrosTest() {
    typing.typeAtCaret = [this](std::string_view text) {
      typed += std::string(text);
      for (char c : text) {
        if (c == '\n')
          SplitLine(ctx, *doc, 1, false);
        else
          InsertChar(ctx, *doc, static_cast<unsigned char>(c), 1);
      }
    };
    typing.recordMacro = [this](const Position& start, const Position& end) {
      records.push_back({Where(*doc, start), Where(*doc, end)});
    };
  }

  std::unique_ptr<Document> doc;
  MacroTyping typing;
  std::string typed;
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> records;
};

TEST_F(MacrosTest, ALetterFindsItsMacroInEitherCaseAndRedefiningReplaces) {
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
  EXPECT_EQ(saved, (std::vector<MacroSetting>{{"b", 1, "bee"}}));
  EXPECT_EQ(MacroList::FromSettings(saved).ToSettings(), saved);
}

TEST_F(MacrosTest, CtrlLetterTypesTheMacroAndPlacesTheCaretAtItsPosition) {
  MacroList macros;
  macros.Define('A', "for (;;) {\n\t\n}", 3);
  macros.Define('w', "while", 0);
  doc = MakeDoc({"x = 1;", "y"}, 0, 4);

  EXPECT_EQ(TypeMacro(*doc, macros, 'a', typing), 1);  // Ctrl+A runs the macro of "A"
  EXPECT_EQ(typed, "for (;;) {\n\t\n}");
  EXPECT_EQ(doc->Lines(), (Lines{"x = for (;;) {", "\t", "}1;", "y"}));
  EXPECT_EQ(CaretOf(*doc), (std::pair<int, int>{0, 7}));  // after "for"
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].first, (std::pair<int, int>{0, 4}));
  EXPECT_EQ(records[0].second, (std::pair<int, int>{2, 1}));

  // A position past the first line end counts the line end as one character.
  macros.Define('a', "ab\ncd", 4);
  doc = MakeDoc({""});
  TypeMacro(*doc, macros, 'A', typing);
  EXPECT_EQ(CaretOf(*doc), (std::pair<int, int>{1, 1}));

  typed.clear();
  EXPECT_EQ(TypeMacro(*doc, macros, 'q', typing), 0);  // no macro: nothing happens
  EXPECT_EQ(typed, "");
}

TEST_F(MacrosTest, TheFormWorksOnACopyThatOkPutsInPlace) {
  using namespace macroform;
  MacroList macros;
  macros.Define('x', "old", 0);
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
    form.Find(Text)->caret = 4;
    form.Press(Add);
  };
  host.forms.push_back([&](Form& form) {
    fill(form);
    return kIdCancel;
  });
  EXPECT_FALSE(RunMacroForm(host, macros));
  EXPECT_EQ(macros.ToSettings(), (std::vector<MacroSetting>{{"x", 0, "old"}}));
  EXPECT_TRUE(std::ranges::any_of(host.shown, [](const Shown& s) { return s.kind == Shown::Beep; }));

  host.forms.push_back([&](Form& form) {
    fill(form);
    return kIdOk;
  });
  EXPECT_TRUE(RunMacroForm(host, macros));
  EXPECT_EQ(macros.ToSettings(), (std::vector<MacroSetting>{{"i", 4, "if () {\n}"}}));
}

}  // namespace
}  // namespace mirel
