/*
 * Drives the language settings page and the function list dialog through ScriptedHost. Each queued
 * callback acts on one shown form and returns the button that closes it. After Add or Erase the
 * page is shown again, so the next callback sees the keyword list as the previous action left it.
 * At the end the tests check what RunLanguagePage and ChooseFunction changed in the keyword
 * tables, the project flags and the current function of the list.
 */
#include "language/language_forms.h"

#include <gtest/gtest.h>

#include "language/c_functions.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

class LanguageFormsTest : public ::testing::Test {
 protected:
  void SetUp() override { languages.CreateBuiltinLanguages(); }
  LanguageList languages;
  ScriptedHost host;
};

TEST_F(LanguageFormsTest, LanguagePageAddsAndErasesKeywordsOfTheChosenLanguage) {
  const LanguageRecord* pascal = languages.FindLanguage("Pascal");
  // The low bit is kept through the page, which only swaps the project language bit: the expected
  // result is kProjectEiffel | 1.
  int projectFlags = kProjectC | 1;
  host.forms.push_back([](Form& f) {
    // Preselected: the active document's language.
    EXPECT_EQ(f.Find(kLanguageCombo)->items[f.Find(kLanguageCombo)->selected], "Pascal");
    // Pascal has 47 built-in keywords, and the C box starts checked because kProjectC is set.
    EXPECT_EQ(f.Find(kKeywordList)->items.size(), 47u);
    EXPECT_TRUE(f.Checked(kProjectCBox));
    // Switch to eiffel and add a word there.
    f.Find(kLanguageCombo)->selected = 0;
    f.onChange(f, kLanguageCombo);
    // The list now shows eiffel's 56 built-in keywords.
    EXPECT_EQ(f.Find(kKeywordList)->items.size(), 56u);
    f.Find(kKeywordEdit)->value = "agent";
    return kKeywordAdd;
  });
  host.forms.push_back([](Form& f) {
    auto& items = f.Find(kKeywordList)->items;
    // 57 is eiffel's 56 plus "agent", so the page came back with eiffel still chosen.
    EXPECT_EQ(items.size(), 57u);
    // Erase acts on the selected row, so "xor" is selected by its index in the shown list.
    f.Find(kKeywordList)->selected =
        static_cast<int>(std::find(items.begin(), items.end(), "xor") - items.begin());
    return kKeywordErase;
  });
  host.forms.push_back([](Form& f) {
    EXPECT_EQ(f.Find(kKeywordList)->items.size(), 56u);
    // Moving the project from C to Eiffel is what changes projectFlags once OK closes the page.
    f.Find(kProjectCBox)->checked = false;
    f.Find(kProjectEiffelBox)->checked = true;
    return kIdOk;
  });
  // The keyword edits are made on the language records themselves, so they can be checked through
  // the list after the page closes.
  EXPECT_EQ(RunLanguagePage(host, languages, pascal, &projectFlags), kIdOk);
  const KeywordTable* eiffel = languages.FindLanguage("eiffel")->keywords.get();
  EXPECT_TRUE(IsKeyword(eiffel, "agent"));
  EXPECT_FALSE(IsKeyword(eiffel, "xor"));
  EXPECT_EQ(projectFlags, kProjectEiffel | 1);
}

TEST_F(LanguageFormsTest, LanguagePageWithoutDocumentOrProject) {
  host.forms.push_back([](Form& f) {
    // With no document the C language is preselected. With no flags pointer the project boxes are
    // disabled.
    EXPECT_EQ(f.Find(kLanguageCombo)->items[f.Find(kLanguageCombo)->selected], "C Language");
    EXPECT_FALSE(f.Find(kProjectCBox)->enabled);
    // Nothing selected: Erase only beeps.
    return kKeywordErase;
  });
  host.forms.push_back([](Form&) { return kIdCancel; });
  EXPECT_EQ(RunLanguagePage(host, languages, nullptr, nullptr), kIdCancel);
  // Cancel after a beeping Erase leaves C at its 36 keywords.
  EXPECT_EQ(languages.FindCLanguage()->keywords->Words().size(), 36u);
  // Erase with nothing selected makes exactly one beep.
  EXPECT_EQ(std::count_if(host.shown.begin(), host.shown.end(),
                          [](const Shown& s) { return s.kind == Shown::Beep; }),
            1);
}

TEST_F(LanguageFormsTest, FunctionListSortsAndSelects) {
  // Three functions in file order zeta, alpha, mid, found by the C scanner.
  TextLines lines = TextLines::FromText("int zeta(void) {}\nint alpha(void) {}\nint mid(void) {}\n");
  FunctionList list;
  ScanCFunctions(lines, list);
  host.forms.push_back([](Form& f) {
    EXPECT_EQ(f.title, "Function list");
    EXPECT_EQ(f.Find(kIdOk)->text, "&Select");
    // The names start in order of occurrence.
    EXPECT_EQ(f.Find(kFunctionNames)->items, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    f.Find(kSortAlphabetical)->checked = true;
    f.Find(kSortByOccurrence)->checked = false;
    f.onChange(f, kSortAlphabetical);
    EXPECT_EQ(f.Find(kFunctionNames)->items, (std::vector<std::string>{"alpha", "mid", "zeta"}));
    // Index 1 in the alphabetical view is "mid", not "alpha", so the selection counts rows as they
    // are shown, not in file order.
    f.Find(kFunctionNames)->selected = 1;
    return kIdOk;
  });
  const FunctionEntry* chosen = ChooseFunction(host, list);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->name, "mid");
  // Choosing a function also makes it the list's current entry.
  EXPECT_EQ(list.Current(), chosen);

  host.forms.push_back([](Form&) { return kIdCancel; });
  // Cancel returns nullptr.
  EXPECT_EQ(ChooseFunction(host, list), nullptr);
  FunctionList empty;
  // An empty list returns nullptr with no form callback queued for it.
  EXPECT_EQ(ChooseFunction(host, empty), nullptr);
}

}  // namespace
}  // namespace mirel
