/*
 * Saves and loads language records through a SettingsStore kept in a FileRegistry in a fresh
 * temporary directory. Each WithStore call opens a new store on the same registry file, so
 * whatever one block writes has to come back from the file in the next. Records are stored under
 * numbered keys: a "Languages" count, then LanguageN with suffixes such as Extension, Code,
 * KeywordCount and KeywordsM in list order. Loading updates a built-in record whose name matches
 * and adds a record for any other name.
 */
#include "language/language_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/registry.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

class LanguageSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the array then holds the directory's name. TearDown
    // removes the directory.
    char pattern[] = "/tmp/mirel-languages-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // An existing compiler key keeps the store from looking for a compiler root.
    FileRegistry r(dir + "/registry");
    RegKey k = r.CreateKey(kCurrentUser, "Software\\vot\\Compiler");
    r.WriteValue(k, "Include", "/usr/include");
    r.CloseKey(k);
  }
  void TearDown() override { fs::remove_all(dir); }

  template <class F>
  void WithStore(F&& use) {
    FileRegistry r(dir + "/registry");
    // The store is given the program path and the directory, both under the temporary directory.
    SettingsStore store(r, host, {dir + "/bin/mirel", dir});
    // Open and Close return 1 on success. An ASSERT failing here leaves only WithStore, not the
    // test.
    ASSERT_EQ(store.Open(), 1);
    use(store);
    ASSERT_EQ(store.Close(), 1);
  }

  std::string dir;
  ScriptedHost host;
};

TEST_F(LanguageSettingsTest, UserLanguageWithFifteenKeywordsRoundTrips) {
  LanguageList saved;
  saved.CreateBuiltinLanguages();
  LanguageRecord& user = saved.AddUserLanguage("Lisp");
  user.extension = "LSP;EL";
  user.commentChar = ";";
  user.startFunction = "^\\(defun";
  user.flags = 3;
  user.code = 9;
  user.icon = "lisp.ico";
  user.keywords = std::make_unique<KeywordTable>();
  // Fifteen keywords, k1 to k15, are enough to need more than one KeywordsM group.
  for (int i = 1; i <= 15; ++i) user.keywords->Add("k" + std::to_string(i));
  WithStore([&](SettingsStore& s) { EXPECT_EQ(SaveLanguages(s, saved), 1); });

  WithStore([&](SettingsStore& s) {
    // Six records are saved: Lisp and the five built-ins.
    EXPECT_EQ(s.ReadNumber("Languages", 0), 6);
    std::string v;
    s.ReadString("Language1", v);
    EXPECT_EQ(v, "Lisp");
    EXPECT_EQ(s.ReadNumber("Language1KeywordCount", 0), 15);
    // Groups of 7, 7 and 1 words.
    auto words = [&](const char* name) {
      s.ReadString(name, v);
      // Counts words as spaces plus one, and 0 for an empty or missing value. For example, "k1 k2
      // k3" has 2 spaces, which gives 3 words.
      return std::count(v.begin(), v.end(), ' ') + (v.empty() ? 0 : 1);
    };
    EXPECT_EQ(words("Language1Keywords1"), 7);
    EXPECT_EQ(words("Language1Keywords2"), 7);
    EXPECT_EQ(words("Language1Keywords3"), 1);
    EXPECT_EQ(words("Language1Keywords4"), 0);
    s.ReadString("Language1Icon", v);
    EXPECT_EQ(v, "lisp.ico");
    s.ReadString("Language6", v);
    // Records are written in list order, so the C record, last in the list, is Language6.
    EXPECT_EQ(v, "C Language");
  });

  LanguageList loaded;
  loaded.CreateBuiltinLanguages();
  WithStore([&](SettingsStore& s) { LoadLanguages(s, loaded); });
  // Lisp is added in front, and the five saved built-ins update their records instead of adding
  // new ones.
  ASSERT_EQ(loaded.records().size(), 6u);
  const LanguageRecord& lisp = *loaded.records().front();
  EXPECT_EQ(lisp.name, "Lisp");
  EXPECT_EQ(lisp.extension, "LSP;EL");
  EXPECT_EQ(lisp.commentChar, ";");
  EXPECT_EQ(lisp.startFunction, "^\\(defun");
  EXPECT_EQ(lisp.flags, 3);
  EXPECT_EQ(lisp.code, 9);
  EXPECT_EQ(lisp.icon, "");  // not read back
  // All 15 words come back from the three groups and no others, as the size check below confirms.
  for (int i = 1; i <= 15; ++i) EXPECT_TRUE(IsKeyword(lisp.keywords.get(), "k" + std::to_string(i)));
  EXPECT_EQ(lisp.keywords->Words().size(), 15u);
  // The built-in records were updated, not doubled, and keep their keywords once.
  EXPECT_EQ(loaded.FindCLanguage()->keywords->Words().size(), 36u);
  EXPECT_EQ(loaded.FindLanguage("Pascal")->keywords->Words().size(), 47u);
  // The lower-case "el" finds Lisp through its "EL" entry.
  EXPECT_EQ(loaded.LanguageForExtension("el"), &lisp);
}

TEST_F(LanguageSettingsTest, ABuiltinNameChangesThatRecord) {
  WithStore([](SettingsStore& s) {
    // The store is written by hand with a single Pascal entry, whose keyword string holds a double
    // space.
    s.WriteNumber("Languages", 1);
    s.WriteString("Language1", "Pascal");
    s.WriteString("Language1Extension", "PAS;PP");
    s.WriteNumber("Language1Code", 77);
    s.WriteNumber("Language1KeywordCount", 2);
    s.WriteString("Language1Keywords1", "begin  end");
  });
  LanguageList list;
  list.CreateBuiltinLanguages();
  WithStore([&](SettingsStore& s) { LoadLanguages(s, list); });
  // The name matches a built-in, so no record is added.
  EXPECT_EQ(list.records().size(), 5u);
  const LanguageRecord* pascal = list.FindLanguage("Pascal");
  // Loading replaced Pascal's extensions with "PAS;PP", and lookup ignores case.
  EXPECT_EQ(list.LanguageForExtension("pp"), pascal);
  EXPECT_EQ(pascal->code, 4);        // Code is read for new records only
  EXPECT_EQ(pascal->flags, 1);       // Flags defaults to 1
  EXPECT_EQ(pascal->commentChar, "");  // a missing value replaces the old string too
  // The stored keywords replace Pascal's 47 built-ins, and the double space does not produce an
  // empty word.
  EXPECT_EQ(pascal->keywords->Words(), (std::vector<std::string>{"begin", "end"}) );
  // Loading these values shows nothing to the user.
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(LanguageSettingsTest, SettingsSaveAndLoadTheLanguagesThroughTheirHooks) {
  LanguageList saved;
  saved.CreateBuiltinLanguages();
  saved.AddUserLanguage("Mine").extension = "MN";
  SettingsHooks hooks;
  // Hooks this list into SaveAllSettings, so the general save also writes its languages.
  HookLanguageSettings(hooks, saved);
  ProgramLocation where{dir + "/bin/mirel", dir};
  FileRegistry r(dir + "/registry");
  // SaveAllSettings returns 1 on success.
  ASSERT_EQ(SaveAllSettings(r, host, where, DefaultSettings(dir, dir), hooks), 1);

  LanguageList loaded;
  loaded.CreateBuiltinLanguages();
  // The same hooks are set up again for the second list, so LoadAllSettings fills "loaded".
  HookLanguageSettings(hooks, loaded);
  SettingsLoad out;
  ASSERT_EQ(LoadAllSettings(r, host, where, out, hooks), 1);
  // "mn" is found only if Mine was saved and read back as a new record.
  ASSERT_NE(loaded.LanguageForExtension("mn"), nullptr);
  EXPECT_EQ(loaded.LanguageForExtension("mn")->name, "Mine");
}

}  // namespace
}  // namespace mirel
