/*
 * Checks the built-in language table built by CreateBuiltinLanguages: the order of its records,
 * each record's fields and keyword count, exact-case lookup by name, and lookup by extension.
 * Extension lookup ignores case, matches only whole entries of the semicolon-separated list,
 * reports project bits through setProjectFlag, and prefers a user language, since AddUserLanguage
 * puts it before the built-ins.
 */
#include "language/language_list.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

class LanguageListTest : public ::testing::Test {
 protected:
  void SetUp() override { list.CreateBuiltinLanguages(); }
  LanguageList list;
};

TEST_F(LanguageListTest, BuiltinsInListOrderWithTheirFields) {
  std::vector<std::string> names;
  for (const auto& r : list.records()) names.push_back(r->name);
  // C Language is the last record, so any user language or earlier built-in that claims an
  // extension is found first.
  EXPECT_EQ(names, (std::vector<std::string>{"eiffel", "Pascal", "Fortran", "Assembly", "C Language"}));

  struct Expect {
    const char* name;
    int code;
    const char* extension;
    int flags;
    const char* commentChar;
    const char* stringChars;
    std::size_t keywords;
  };
  // Assembly has no keyword table at all, which the loop below counts as 0 words.
  const Expect expect[] = {
      {"C Language", 0, "C;H;CPP;HPP", 1, "/*", "\"'", 36},
      {"Assembly", 5, "ASM", 7, ";", "'", 0},
      {"Fortran", 3, "F", 7, ";", "'", 29},
      {"Pascal", 4, "PAS", 5, "{}(*)", "'", 47},
      {"eiffel", 6, "e", 5, "-", "\"'", 56},
  };
  for (const auto& e : expect) {
    const LanguageRecord* r = list.FindLanguage(e.name);
    ASSERT_NE(r, nullptr) << e.name;
    EXPECT_EQ(r->code, e.code) << e.name;
    EXPECT_EQ(r->extension, e.extension);
    EXPECT_EQ(r->flags, e.flags);
    EXPECT_EQ(r->commentChar, e.commentChar);
    EXPECT_EQ(r->stringChars, e.stringChars);
    EXPECT_EQ(r->keywords ? r->keywords->Words().size() : 0u, e.keywords) << e.name;
  }
  EXPECT_EQ(list.FindCLanguage(), list.FindLanguage("C Language"));
  // Name lookup is case-sensitive: "c language" finds nothing.
  EXPECT_EQ(list.FindLanguage("c language"), nullptr);
  EXPECT_TRUE(IsKeyword(list.FindCLanguage()->keywords.get(), "operator"));
  EXPECT_TRUE(IsKeyword(list.FindCLanguage()->keywords.get(), "const"));
  // The parser has its own keyword table, separate from the per-language ones.
  EXPECT_TRUE(IsKeyword(&list.parserKeywords(), "typedef"));
  EXPECT_TRUE(IsKeyword(list.FindLanguage("Fortran")->keywords.get(), ".gt."));
  EXPECT_EQ(list.FindLanguage("Assembly")->startFunction, "^[A-Za-z_][_A-Za-z0-9]+[ \t]+PROC[ \t]");
}

TEST_F(LanguageListTest, LanguageForExtension) {
  std::vector<int> projectBits;
  // The hook records each project bit reported during extension lookups.
  list.setProjectFlag = [&](int bit) { projectBits.push_back(bit); };
  EXPECT_EQ(list.LanguageForExtension("cpp")->name, "C Language");
  EXPECT_EQ(list.LanguageForExtension("F")->name, "Fortran");
  EXPECT_EQ(list.LanguageForExtension("e")->name, "eiffel");
  // Matching ignores case both ways: "E" finds the lower-case "e" entry.
  EXPECT_EQ(list.LanguageForExtension("E")->name, "eiffel");
  EXPECT_EQ(list.LanguageForExtension("txt"), nullptr);
  EXPECT_EQ(list.LanguageForExtension(""), nullptr);
  // "CP" is a prefix of "CPP" but not a whole entry, so nothing matches.
  EXPECT_EQ(list.LanguageForExtension("CP"), nullptr);  // entries match whole
  // Only Fortran and eiffel report a bit, once per successful lookup. C and the failed lookups
  // report none.
  EXPECT_EQ(projectBits, (std::vector<int>{kProjectFortran, kProjectEiffel, kProjectEiffel}));

  // A user language nearer the front wins the extension.
  LanguageRecord& mine = list.AddUserLanguage("Mine");
  mine.extension = "x;H";
  // "h" matches Mine's "H" before C Language's "H", because Mine comes first.
  EXPECT_EQ(list.LanguageForExtension("h"), &mine);
  EXPECT_EQ(list.LanguageForExtension("c")->name, "C Language");
  // IsCLanguage is true for the built-in C record only, not for other records that share its
  // extensions.
  EXPECT_TRUE(IsCLanguage(list.LanguageForExtension("c")));
  EXPECT_FALSE(IsCLanguage(&mine));
}

}  // namespace
}  // namespace mirel
