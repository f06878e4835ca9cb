#include "language/comment_ranges.h"

#include <gtest/gtest.h>

#include <sstream>

#include "language/language_list.h"

namespace mirel {
namespace {

// Spans as "line.column-line.column" joined by blanks (end exclusive).
std::string Show(const CommentRanges& spans) {
  std::ostringstream out;
  for (const auto& s : spans)
    out << (out.tellp() ? " " : "") << s.startLine << "." << s.startColumn << "-" << s.endLine << "."
        << s.endColumn;
  return out.str();
}

class CommentRangesTest : public ::testing::Test {
 protected:
  void SetUp() override { languages.CreateBuiltinLanguages(); }
  std::string Scan(const char* language, std::string_view text) {
    TextLines lines = TextLines::FromText(text);
    CommentRanges spans;
    ScanComments(*languages.FindLanguage(language), lines, spans);
    return Show(spans);
  }
  LanguageList languages;
};

TEST_F(CommentRangesTest, EachLanguagesRules) {
  struct Case {
    const char* language;
    const char* text;
    const char* spans;
  };
  const Case cases[] = {
      {"C Language", "a /* b */ c // d", "0.2-0.9 0.12-0.16"},
      {"C Language", "x = \"/* no\"; y = '\"'; /* yes\n still\n*/ z", "0.22-2.2"},
      {"C Language", "s = \"a\\\"/*\"; /* unclosed\n\nmore", "0.13-2.4"},
      {"Pascal", "{ a } x (* b\n c *) y", "0.0-0.5 0.8-1.5"},
      {"Pascal", "s := '{'; { c }", "0.10-0.15"},
      {"Fortran", "C comment\n      X = 1 ! note\n      S = '!'", "0.0-0.9 1.12-1.18"},
      {"eiffel", "x := \"--%\"--\" -- c", "0.14-0.18"},
      {"Assembly", "mov al, ';' ; c", "0.12-0.15"},
  };
  for (const auto& c : cases) EXPECT_EQ(Scan(c.language, c.text), c.spans) << c.text;
}

TEST_F(CommentRangesTest, GenericScannerWithoutLineCommentsClosesOnTheSameCharacter) {
  LanguageRecord& mine = languages.AddUserLanguage("Mine");
  mine.commentChar = "#";
  mine.flags = kLanguageBuiltin;
  TextLines lines = TextLines::FromText("a # b\nc # d");
  CommentRanges spans;
  ScanComments(mine, lines, spans);
  EXPECT_EQ(Show(spans), "0.2-1.3");
  mine.flags |= kLanguageLineComment;
  ScanComments(mine, lines, spans);
  EXPECT_EQ(Show(spans), "0.2-0.5 1.2-1.5");
}

// A range rescan must give what a whole rescan gives, whatever the edit did to the comments.
TEST_F(CommentRangesTest, RangeRescanAgreesWithWholeRescan) {
  const LanguageRecord& c = *languages.FindCLanguage();
  std::vector<std::string> text = {"int a; /* one", "two */ int b;", "int c; // x",
                                   "/* three */", "int d;", "/* four", "*/", "int e;"};
  struct Edit {
    int line;
    const char* newText;
  };
  const Edit edits[] = {
      {4, "int d; /* opens"},  // opens a comment that swallows "/* four"
      {0, "int a; one"},       // removes an opener: "two */" is code now
      {6, "   "},              // removes a closer: the comment runs to the end
      {3, "/* three"},         // the comment now runs on to line 6's "*/"... or the end
      {2, "int c; /* x */"},   // stays inside one line
      {1, "two */ int b; /*"}, // opens one more at the line end
  };
  for (const auto& e : edits) {
    TextLines before(text);
    CommentRanges spans;
    ScanComments(c, before, spans);
    std::vector<std::string> changed = text;
    changed[e.line] = e.newText;
    TextLines after(changed);
    LanguageChanged(c, after, spans, e.line, 0, ' ');
    CommentRanges whole;
    ScanComments(c, after, whole);
    EXPECT_EQ(Show(spans), Show(whole)) << "edit of line " << e.line;
  }
}

// The same over many generated texts and edits, for C and Pascal.
TEST_F(CommentRangesTest, RangeRescanAgreesOnGeneratedEdits) {
  const char* pieces[] = {"/*", "*/", "//", "\"", "x", " ", "{", "}", "(*", "*)", "'"};
  unsigned seed = 12345;
  auto next = [&](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  auto line = [&] {
    std::string l;
    for (unsigned k = next(5); k > 0; --k) l += pieces[next(std::size(pieces))];
    return l;
  };
  for (const char* name : {"C Language", "Pascal"}) {
    const LanguageRecord& language = *languages.FindLanguage(name);
    for (int round = 0; round < 2000; ++round) {
      std::vector<std::string> text(1 + next(8));
      for (auto& l : text) l = line();
      TextLines before(text);
      CommentRanges spans;
      ScanComments(language, before, spans);
      std::string old = Show(spans);
      int edited = static_cast<int>(next(static_cast<unsigned>(text.size())));
      text[edited] = line();
      TextLines after(text);
      LanguageChanged(language, after, spans, edited, 0, ' ');
      CommentRanges whole;
      ScanComments(language, after, whole);
      ASSERT_EQ(Show(spans), Show(whole)) << name << " round " << round << " was " << old;
    }
  }
}

}  // namespace
}  // namespace mirel
