// The diagnostic formats, the wrapping of long output lines and the reading of a diagnostics file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "project/diagnostics_format.h"
#include "project/diagnostics_reader.h"
#include "project/diagnostics_wrap.h"

namespace mirel {
namespace {

// One input line, whether it is parsed in Eiffel mode, and the expected line number, file and
// text; a number of 0 means ParseDiagnostic must reject the line.
struct FormatCase {
  const char* line;
  bool eiffel;
  int number;  // 0: rejected
  const char* file;
  const char* text;
};

TEST(DiagnosticFormat, AcceptsTheThreeFormatsAndRejectsTheRest) {
  const FormatCase cases[] = {
      {"Warning /src/x.c: 12  missing prototype", false, 12, "/src/x.c", "[12]:missing prototype"},
      {"Error /a b/m.c: 3  expected ';'", false, 0, "", ""},  // the name ends at the blank
      {"Error /src/m.c: 3: expected ';' before '}' token", false, 3, "/src/m.c",
       "[3]:expected ';' before '}' token"},
      {"Error x.c: 7  relative", false, 7, "/base/x.c", "[7]:relative"},
      {"cpp /src/h.h: 2  bad directive", false, 2, "/src/h.h", "[2]:bad directive"},
      {"error /src/x.c: 12  wrong case", false, 0, "", ""},
      {"Error /src/x.c: 0  line zero", false, 0, "", ""},
      {"Error /src/x.c: 1234567  only six digits", false, 123456, "/src/x.c", "[123456]:7  only six digits"},
      {"Error vot: cannot open x.c", false, 0, "", ""},
      {"Note /src/x.h: 4  declared here", false, 0, "", ""},
      {"x.rc(7) : error RC2104 : undefined keyword", false, 7, "/base/x.rc", "error : undefined keyword"},
      {"/p/my-res_1.rc(12) : warning RC4000 : odd", false, 12, "/p/my-res_1.rc", "warning : odd"},
      {"/p/x.rc(7) : Error RC2104 : wrong case", false, 0, "", ""},
      {"/p/x.rc 7 : error RC2104 : no parentheses", false, 0, "", ""},
      {"make: *** [Makefile:9: m.obj] Error 1", false, 0, "", ""},
      {"Line 5 column 2 in MAIN (./main.e): unknown feature", true, 5, "/base/main.e",
       "Line 5 column 2 in MAIN (./main.e): unknown feature"},
      {"line\t9 (/e/root.e) syntax", true, 9, "/e/root.e", "line\t9 (/e/root.e) syntax"},
      {"Line x (/e/root.e)", true, 0, "", ""},
      {"Warning /src/x.c: 12  compiler line in Eiffel mode", true, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // "/base" is the directory relative names such as x.c or ./main.e are joined to.
    auto d = ParseDiagnostic(c.line, "/base", c.eiffel);
    if (c.number == 0) {
      EXPECT_FALSE(d);
      continue;
    }
    ASSERT_TRUE(d);
    EXPECT_EQ(d->line, c.number);
    EXPECT_EQ(d->file, c.file);
    EXPECT_EQ(d->text, c.text);
  }
}

// Width function for WrapLine counting one unit per character, so widths in these tests equal
// string lengths.
int Chars(std::string_view s) { return static_cast<int>(s.size()); }

// Severity comes from the diagnostic keyword or an undefined reference; the word Error inside
// source text stays Plain.
TEST(DiagnosticFormat, ErrorsAndWarningsAreToldFromTheRest) {
  const std::pair<const char*, Severity> cases[] = {
      {"Error /src/m.c: 3  expected ';'", Severity::Error},
      {"Warning /src/m.c: 9  unused variable 'x'", Severity::Warning},
      {"app.rc(4) : error RC2104 : undefined keyword", Severity::Error},
      {"app.rc(5) : warning RC4005 : redefinition", Severity::Warning},
      {"m.obj: undefined reference to `_foo'", Severity::Error},
      {"Make of app.exe done in 1.5 seconds", Severity::Plain},
      {"int Error = 0;", Severity::Plain},
  };
  for (auto [line, severity] : cases) EXPECT_EQ(SeverityOf(line), severity) << line;
}

TEST(DiagnosticWrap, ShortLinesStayWhole) {
  EXPECT_EQ(WrapLine("short", 10, Chars), std::vector<std::string>{"short"});
  // A width of 0 turns wrapping off, however long the line.
  EXPECT_EQ(WrapLine(std::string(200, 'x'), 0, Chars).size(), 1u);  // no width: never wrapped
}

TEST(DiagnosticWrap, SplitsAtABlankOrParenthesisCloseBeforeTheFittingLength) {
  // 50 fit (a text fits when its width is below 51); the blank at 44 is 6 back.
  std::string line = std::string(44, 'a') + " " + std::string(30, 'b');
  // The continuation starts with the " + " marker and keeps the blank it was split at, giving " +
  // " before the b's.
  auto parts = WrapLine(line, 51, Chars);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], std::string(44, 'a'));
  EXPECT_EQ(parts[1], " +  " + std::string(30, 'b'));

  std::string call = std::string(40, 'f') + "(" + std::string(40, 'p');
  parts = WrapLine(call, 51, Chars);
  // A split before "(" keeps the parenthesis at the start of the continuation.
  EXPECT_EQ(parts[0], std::string(40, 'f'));
  EXPECT_EQ(parts[1], " + (" + std::string(40, 'p'));
}

// When the blank lies too far back the split falls at the fitting length, each later part carries
// " + " and stays narrower than 51, and joining from the last part restores the original line.
TEST(DiagnosticWrap, FarBlanksAreIgnoredAndEveryPartFits) {
  std::string line = std::string(32, 'a') + " " + std::string(150, 'b');
  auto parts = WrapLine(line, 51, Chars);
  ASSERT_GE(parts.size(), 4u);
  EXPECT_EQ(parts[0].size(), 50u);  // the blank is 18 back: split at the fitting length
  for (size_t i = 1; i < parts.size(); ++i) {
    EXPECT_TRUE(parts[i].starts_with(" + "));
    EXPECT_LT(parts[i].size(), 51u);
  }
  EXPECT_EQ(JoinWrapped(parts, static_cast<int>(parts.size()) - 1), line);
}

// A list only 31 wide is not wrapped: the 100-character line comes back as a single part.
TEST(DiagnosticWrap, ANarrowListKeepsTheLineWhole) {
  std::string line(100, 'z');
  EXPECT_EQ(WrapLine(line, 31, Chars), std::vector<std::string>{line});
}

// JoinWrapped walks back from any continuation to the group's head, stores its index in first and
// joins the parts without their " + " markers: "Error /x.c: 1" + "0  tail" + "er". A line that is
// no continuation returns itself, and an orphan continuation joins onto the line before it.
TEST(DiagnosticWrap, JoiningStartsFromAnyPartOfTheGroup) {
  std::vector<std::string> lines = {"before", "Error /x.c: 1", " + 0  tail", " + er", "after",
                                    " + orphan"};
  int first = -1;
  EXPECT_EQ(JoinWrapped(lines, 3, &first), "Error /x.c: 10  tailer");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(JoinWrapped(lines, 0, &first), "before");
  EXPECT_EQ(JoinWrapped(lines, 5, &first), "afterorphan");
  EXPECT_EQ(first, 4);
}

// ReadDiagnostics reads from a FILE*, so the bytes go to an anonymous temporary file rewound to
// its start.
DiagnosticsText ReadText(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  DiagnosticsText text = ReadDiagnostics(f);
  std::fclose(f);
  return text;
}

// CR before LF is dropped and an unterminated last line is still read. Undefined references leave
// the lines and are collected sorted, without duplicates or leading blanks, with one reported line
// for each of the two distinct names. An empty file sets empty; a lone newline does not.
TEST(DiagnosticsFile, LinesAndUndefinedReferences) {
  DiagnosticsText t = ReadText(
      "Error /m.c: 3  x\r\n"
      "Error /m.c: 5  undefined reference to   TextOutA@20\n"
      "Error /m.c: 6  undefined reference to MessageBoxA@16\n"
      "Error /m.c: 5  undefined reference to   TextOutA@20\n"
      "last without newline");
  EXPECT_FALSE(t.empty);
  EXPECT_FALSE(t.tooBig);
  EXPECT_EQ(t.lines, (std::vector<std::string>{"Error /m.c: 3  x", "last without newline"}));
  EXPECT_EQ(t.undefined, (std::vector<std::string>{"MessageBoxA@16", "TextOutA@20"}));
  EXPECT_EQ(t.reportedLines.size(), 2u);
  EXPECT_TRUE(ReadText("").empty);
  EXPECT_FALSE(ReadText("\n").empty);
}

// A line over 1400 characters sets tooBig and is dropped with everything after it, while exactly
// 1400 passes. Lines of 100 characters with their newline hit the total limit in the 656th line,
// and 65,500 characters stay below it.
TEST(DiagnosticsFile, LimitsStopTheReadingAndDropTheUnfinishedLine) {
  DiagnosticsText longLine = ReadText("first\n" + std::string(1401, 'x') + "\n");
  EXPECT_TRUE(longLine.tooBig);
  EXPECT_EQ(longLine.lines, std::vector<std::string>{"first"});
  EXPECT_FALSE(ReadText(std::string(1400, 'x') + "\n").tooBig);

  std::string line = std::string(99, 'y') + "\n";
  std::string big;
  while (big.size() < 65535) big += line;  // 65,600 characters
  DiagnosticsText t = ReadText(big);
  EXPECT_TRUE(t.tooBig);
  EXPECT_EQ(t.lines.size(), 655u);  // the 656th line ends after character 65,535
  EXPECT_FALSE(ReadText(big.substr(0, 65500)).tooBig);
}

}  // namespace
}  // namespace mirel
