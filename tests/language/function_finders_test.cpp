/*
 * Runs FindFunctions over small texts in built-in and user languages and checks each function's
 * reported name and line range, the returned count, the upToDate flag and the messages sent to the
 * host. The fixture builds the built-in languages before each test. Find flattens the resulting
 * FunctionList into one string, so each case is a single comparison, and it leaves the call's
 * result and upToDate where the test can check them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "language/language_list.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

class FunctionFindersTest : public ::testing::Test {
 protected:
  void SetUp() override { languages.CreateBuiltinLanguages(); }
  // "name start-end" per function, lines from 1.
  std::string Find(const LanguageRecord& language, std::string_view text, int* result = nullptr) {
    TextLines lines = TextLines::FromText(text);
    FunctionList list;
    // The file name passed here is the prefix of any message the finder shows, as in "prog.x: open
    // function definition" below.
    int found = FindFunctions(host, language, {"prog.x", lines}, list);
    if (result) *result = found;
    // Each call overwrites upToDate, so a test sees only the flag from its latest Find.
    upToDate = list.upToDate;
    std::ostringstream out;
    for (const auto& f : list.entries)
      out << (out.tellp() ? ";" : "") << f.name << " " << f.parenLine << "-" << f.endLine;
    return out.str();
  }
  LanguageList languages;
  ScriptedHost host;
  bool upToDate = false;
};

TEST_F(FunctionFindersTest, AssemblyProcsByPatternInUpperCase) {
  const LanguageRecord& asmLanguage = *languages.FindLanguage("Assembly");
  // The lower-case "proc" still matches the upper-case PROC pattern, and the name keeps the text's
  // own case. The line starting with ";" is a comment and yields nothing. Each procedure ends on
  // its ENDP line, 3 and 7.
  EXPECT_EQ(Find(asmLanguage,
                 "_main proc near\n  ret\n_main endp ; done\n"
                 "; fake PROC here\n"
                 "helper\tPROC \n  ret\nhelper ENDP \n"),
            "_main proc  1-3;helper PROC  5-7");
  EXPECT_TRUE(upToDate);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(FunctionFindersTest, OpenFunctionIsReported) {
  int result = 0;
  EXPECT_EQ(Find(*languages.FindLanguage("Assembly"), "ab PROC x\n  ret\n", &result), "ab PROC  1-0");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"prog.x: open function definition"});
}

TEST_F(FunctionFindersTest, WithoutEndPatternTheNextStartEndsAFunction) {
  LanguageRecord& mine = languages.AddUserLanguage("Mine");
  mine.startFunction = "^def [a-z]+";
  mine.commentChar = "#";
  EXPECT_EQ(Find(mine, "def one\n  x\n# def no\ndef two\n  y\n"), "def one 1-4;def two 4-5");
  // No StartFunction: the finder does nothing.
  mine.startFunction.clear();
  // With no start pattern the result is 0 and the list is not marked up to date.
  int result = -1;
  EXPECT_EQ(Find(mine, "def one\n", &result), "");
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(upToDate);
}

TEST_F(FunctionFindersTest, BadPatternShowsItsCompileError) {
  LanguageRecord& mine = languages.AddUserLanguage("Mine");
  mine.startFunction = "(def";
  EXPECT_EQ(Find(mine, "def one\n"), "");
  // A pattern that fails to compile yields no entries and shows message text 4555.
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(4555)});
}

TEST_F(FunctionFindersTest, FortranUnits) {
  EXPECT_EQ(Find(*languages.FindLanguage("Fortran"),
                 "C     PROGRAM FAKE\n      PROGRAM MAIN\n      X = 1\n      END\n"
                 "      SUBROUTINE SUB(A)\n      IF (A) THEN\n      END IF\n      END SUBROUTINE\n"
                 "   10 subroutine last\n"),
            "MAIN 2-4;SUB 5-8;last 9-9");
}

TEST_F(FunctionFindersTest, PascalRoutinesWithBodies) {
  // Declarations in the interface part and forward declarations have no body and are left out. The
  // "end" of a record, of a case, and inside "{ }" does not close Twice. A qualified name such as
  // TForm.Click is kept whole.
  EXPECT_EQ(Find(*languages.FindLanguage("Pascal"),
                 "unit u;\ninterface\nprocedure Shown;\nimplementation\n"
                 "procedure Later; forward;\n"
                 "function Twice(x: integer): integer;\nvar r: record a: integer; end;\n"
                 "begin\n  case x of 1: ; end;\n  Twice := 2 * x { end }\nend;\n"
                 "procedure TForm.Click;\nbegin\nend;\nend.\n"),
            "Twice 6-11;TForm.Click 12-14");
}

TEST_F(FunctionFindersTest, EiffelFindsNone) {
  // For eiffel the finder reports no functions at all.
  EXPECT_EQ(Find(*languages.FindLanguage("eiffel"), "feature f is do end\n"), "");
}

}  // namespace
}  // namespace mirel
