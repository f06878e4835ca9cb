/*
 * Tests the regular expression engine. Tables of patterns check compiled matches and group spans,
 * the error code each bad pattern gives and its message text, and the search aids worked out at
 * compile time: the first character, the anchoring and a literal every match must contain.
 * Searches with RegexTuning switch off the aids, the table of tried states, or backtracking
 * altogether, and must still finish on long hostile lines with the same answers. Random patterns
 * are compared with std::regex in ECMAScript mode and across every tuning, and random strings of
 * special characters must either compile or give an error.
 */
#include "editor/regex.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "platform/scripted_host.h"

namespace mirel {
namespace {

using Spans = std::vector<std::pair<int, int>>;

// Runs pattern over text; "-1" when it does not compile.
RegexMatch Find(std::string_view pattern, std::string_view text, const RegexTuning& tuning = {},
                std::size_t from = 0) {
  RegexError error;
  auto re = Regex::Compile(pattern, &error);
  // A failed compile is reported but still returns the untouched match, so the caller sees no
  // match.
  EXPECT_TRUE(re) << pattern << " gives " << RegexErrorText(error);
  RegexMatch match;
  if (re) re->Search(text, from, &match, tuning);
  return match;
}

// An offset of -1 means no match is expected, and the length and groups are then left unchecked. A
// group that takes no part in the match is written (-1, -1).
struct MatchCase {
  const char* pattern;
  std::string text;
  int offset;
  int length;
  Spans groups = {};  // groups 1.. as (start, end)
};

TEST(Regex, MatchesEverySyntaxElement) {
  // Alternatives are tried in order, so "a|ab" on "ab" takes length 1. A repeated group keeps its
  // last pass: "(ab)+" on "xababa" leaves group 1 at (3, 5). "^" binds only its own alternative,
  // so "^a|b" still finds the b. "[b-a]" compiles but matches nothing, unlike "[c-a]", which is an
  // error.
  const MatchCase cases[] = {
      // ordinary characters, escapes, any character
      {"abc", "xxabcabc", 2, 3},
      {"abc", "ab", -1, 0},
      {"a.c", "abc", 0, 3},
      {"a.c", "a\tc", 0, 3},
      {"\\.", "a.b", 1, 1},
      {"\\\\", "a\\b", 1, 1},
      {"\\*\\(\\[\\|", "x*([|", 1, 4},
      {"\\n", "an", 1, 1},  // a backslash takes the next character as it is
      {"a]", "xa]", 1, 2},  // a lone "]" is an ordinary character
      {"\xe9+", "a\xe9\xe9", 1, 2},
      // anchors: the start and end of the text handed over
      {"^ab", "abab", 0, 2},
      {"^b", "ab", -1, 0},
      {"b$", "abb", 2, 1},
      {"^$", "", 0, 0},
      {"^$", "x", -1, 0},
      {"a^b", "a^b", -1, 0},
      {"^a|b", "cb", 1, 1},
      {"^a|^b", "cb", -1, 0},
      // sets
      {"[abc]+", "xxcabz", 2, 3},
      {"[a-c]", "d c", 2, 1},
      {"[^a-c]", "abcd", 3, 1},
      {"[]a]+", "x]a]", 1, 3},
      {"[^]a]", "]ab", 2, 1},
      {"[-a]+", "b-a-", 1, 3},
      {"[a-]+", "b-a-", 1, 3},
      {"[a-c-e]+", "d-e", 1, 2},
      {"[a\\]", "x\\", 1, 1},     // a backslash in a set is a member
      {"[b-a]", "ab", -1, 0},     // one below its start: an empty range
      {"[--/]", "a.", 1, 1},
      {"[\x80-\xff]", "a\xc3", 1, 1},
      {"[^a]", "a\xff", 1, 1},
      // groups and alternatives: the first alternative that leads to a match wins
      {"a|ab", "ab", 0, 1},
      {"ab|a", "ab", 0, 2},
      {"(a|ab)(c|bcd)(d*)", "abcd", 0, 4, {{0, 1}, {1, 4}, {4, 4}}},
      {"((a)(b))", "ab", 0, 2, {{0, 2}, {0, 1}, {1, 2}}},
      {"(a)|b", "b", 0, 1, {{-1, -1}}},
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)", "abcdefghi", 0, 9,
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}}},
      // repetition: as many as possible, given back one at a time
      {"x*", "abc", 0, 0},
      {"a+", "baaa", 1, 3},
      {"a?b", "ab", 0, 2},
      {"a?b", "b", 0, 1},
      {"a*ab", "aaab", 0, 4},
      {"(a*)(a)", "aaa", 0, 3, {{0, 2}, {2, 3}}},
      {"a.*c", "abcbc", 0, 5},
      {".*", "abc", 0, 3},
      {"(ab)+", "xababa", 1, 4, {{3, 5}}},
      {"(ab)*c", "ababc", 0, 5, {{2, 4}}},
      {"(a|b)*c", "abx", -1, 0},
      {"(a|ab)*c", "abac", 0, 4, {{2, 3}}},
      {"(a*)?b", "b", 0, 1, {{0, 0}}},
      {"[0-9]+\\.[0-9]*", "v 12.5x", 2, 4},
  };
  for (const auto& c : cases) {
    RegexMatch m = Find(c.pattern, c.text);
    EXPECT_EQ(m.offset, c.offset) << c.pattern << " in " << c.text;
    if (c.offset < 0) continue;
    EXPECT_EQ(m.length, c.length) << c.pattern << " in " << c.text;
    for (size_t g = 0; g < c.groups.size(); ++g) {
      // Index 0 of groups holds the whole match, so case group g is compared with match group g +
      // 1.
      EXPECT_EQ(m.groups[g + 1].start, c.groups[g].first) << c.pattern << " group " << g + 1;
      EXPECT_EQ(m.groups[g + 1].end, c.groups[g].second) << c.pattern << " group " << g + 1;
    }
  }
}

TEST(Regex, SearchFromAnOffsetKeepsTheAnchorsOnTheText) {
  EXPECT_EQ(Find("b", "bab", {}, 1).offset, 2);
  // "^" stays at the start of the whole text, not at the search offset, so searching "ba" from 1
  // finds nothing. In the same way "$" stays at the real end of the text.
  EXPECT_EQ(Find("^a", "ba", {}, 1).offset, -1);
  EXPECT_EQ(Find("a$", "aba", {}, 1).offset, 2);
  // Starting exactly at the text's end still allows an empty match there, whereas starting past
  // the end finds nothing.
  EXPECT_EQ(Find("x*", "ab", {}, 2).offset, 2);
  EXPECT_EQ(Find("a", "a", {}, 5).offset, -1);
}

TEST(Regex, RefusesBadExpressionsWithTheirErrors) {
  using E = RegexError;
  // An empty pattern, an empty alternative and an empty group are bad expressions. A "]" right
  // after "[" or "[^" is a member of the set, so "[]" and "[^]" are unclosed. Nine groups compile
  // and a tenth is too many.
  const std::pair<std::string, RegexError> cases[] = {
      {"a**", E::kBadExpression}, {"a*?", E::kBadExpression}, {"a+*", E::kBadExpression},
      {"a??", E::kBadExpression}, {"|a", E::kBadExpression}, {"a||b", E::kBadExpression},
      {"a|", E::kBadExpression}, {"()", E::kBadExpression}, {"(a|)", E::kBadExpression},
      {"", E::kBadExpression}, {"(a**", E::kBadExpression},
      {std::string(5000, 'a'), E::kTooLong},
      {"*a", E::kNothingToRepeat}, {"+", E::kNothingToRepeat}, {"a|*b", E::kNothingToRepeat},
      {"(?a)", E::kNothingToRepeat},
      {"(a", E::kMismatchedParens}, {"a)", E::kMismatchedParens}, {"(", E::kMismatchedParens},
      {"((a)", E::kMismatchedParens}, {")", E::kMismatchedParens}, {"(a|", E::kMismatchedParens},
      {"(a*)*", E::kEmptyStarOperand}, {"(a?)+", E::kEmptyPlusOperand},
      {"(a*)*b", E::kEmptyStarOperand}, {"(a|b*)+", E::kEmptyPlusOperand},
      {"^*", E::kEmptyStarOperand}, {"$+", E::kEmptyPlusOperand}, {"(^)*", E::kEmptyStarOperand},
      {"[c-a]", E::kInvalidRange}, {"x[z-a]", E::kInvalidRange},
      {"a\\", E::kTrailingBackslash}, {"\\", E::kTrailingBackslash},
      {"[a-z", E::kUnclosedSet}, {"[", E::kUnclosedSet}, {"[]", E::kUnclosedSet},
      {"[^]", E::kUnclosedSet}, {"[a\\", E::kUnclosedSet},
      {"((((((((((a))))))))))", E::kTooManyGroups},
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", E::kTooManyGroups},
  };
  for (const auto& [pattern, expected] : cases) {
    RegexError error = E::kNone;
    EXPECT_FALSE(Regex::Compile(pattern, &error)) << pattern;
    EXPECT_EQ(error, expected) << pattern;
  }
  for (const char* good : {"(a*)?", "^?", "[b-a]", "(((((((((a)))))))))", "a(b|c)*d", "\\|"}) {
    RegexError error;
    EXPECT_TRUE(Regex::Compile(good, &error)) << good;
  }
  // The size limit counts the program, not the text: a long search text fits.
  RegexError error;
  // 127 literal characters still compile below kRegexProgramLimit, while the 5000-character
  // pattern above is refused as too long.
  auto longest = Regex::Compile(std::string(127, 'a'), &error);
  ASSERT_TRUE(longest);
  EXPECT_LT(longest->programBytes(), kRegexProgramLimit);
}

TEST(Regex, ErrorsShowTheirTextsInABox) {
  EXPECT_EQ(RegexErrorText(RegexError::kBadExpression), "Bad regular expression");
  EXPECT_EQ(RegexErrorText(RegexError::kTooManyGroups), "Too many () in reg exp");
  EXPECT_EQ(RegexErrorText(RegexError::kMismatchedParens), "Mismatched ()");
  // The operator named is the one written.
  EXPECT_EQ(RegexErrorText(RegexError::kEmptyStarOperand), "Operand of * could be empty");
  EXPECT_EQ(RegexErrorText(RegexError::kEmptyPlusOperand), "Operand of + could be empty");
  EXPECT_EQ(RegexErrorText(RegexError::kTooLong),
            "Bad regular expression: too long, its compiled form would pass 32766 bytes");
  EXPECT_EQ(RegexErrorText(RegexError::kInvalidRange), "Invalid [] range");
  EXPECT_EQ(RegexErrorText(RegexError::kTrailingBackslash), "Trailing backslash");
  EXPECT_EQ(RegexErrorText(RegexError::kNothingToRepeat), "?*+ followed by nothing");
  EXPECT_EQ(RegexErrorText(RegexError::kUnclosedSet), "Missing ] in reg exp");

  ScriptedHost host;
  // CompileExpression shows the error text in a box titled "Error" and returns nothing.
  EXPECT_FALSE(CompileExpression(host, "[ab"));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].title, "Error");
  EXPECT_EQ(host.shown[0].text, "Missing ] in reg exp");

  int length = 7;
  // A null expression makes MatchInLine return -1, set the length to 0 and show the bad-expression
  // text.
  EXPECT_EQ(MatchInLine(host, nullptr, "abc", &length), -1);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(host.Showed("Bad regular expression"));

  host.Clear();
  auto re = CompileExpression(host, "b+");
  ASSERT_TRUE(re);
  // A compiled expression returns the match offset and writes the length. A line with no match
  // only returns -1 and shows no box.
  EXPECT_EQ(MatchInLine(host, &*re, "abbc", &length), 1);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(MatchInLine(host, &*re, "ac", &length), -1);
  EXPECT_TRUE(host.shown.empty());
}

TEST(Regex, WorksOutTheSearchAids) {
  struct Aids {
    const char* pattern;
    int first;
    bool anchored;
    const char* literal;
  };
  // firstChar is -1 unless every alternative starts with the same literal character. A pattern is
  // anchored only when every alternative starts with "^". The required literal is empty when the
  // pattern starts with a literal or has an alternative, and where there are several candidates
  // these cases take the longer one, such as "bcd" over "ab" and "abc" over "de".
  const Aids cases[] = {
      {"abc", 'a', false, ""},          // starts with a literal: no literal needed
      {"^abc", 'a', true, ""},
      {"(ab)c", 'a', false, ""},
      {"a+b", 'a', false, "ab"},
      {"ab|ac", 'a', false, ""},
      {"ab|b", -1, false, ""},
      {"^a|^b", -1, true, ""},
      {"^a|b", -1, false, ""},
      {"a?b", -1, false, ""},
      {"a*bc", -1, false, "bc"},
      {"[a-z]+foo", -1, false, "foo"},
      {"x*ab+cd", -1, false, "bcd"},
      {"(ab|cd)*x", -1, false, "x"},
      {"a?b*cd|e", -1, false, ""},
      {".*(abc)+.*de", -1, false, "abc"},
  };
  for (const auto& c : cases) {
    RegexError error;
    auto re = Regex::Compile(c.pattern, &error);
    ASSERT_TRUE(re) << c.pattern;
    EXPECT_EQ(re->firstChar(), c.first) << c.pattern;
    EXPECT_EQ(re->anchored(), c.anchored) << c.pattern;
    EXPECT_EQ(re->requiredLiteral(), c.literal) << c.pattern;
  }
}

// Hostile expressions on long lines finish; the table of tried states keeps them polynomial.
TEST(Regex, PathologicalExpressionsStayBounded) {
  RegexTuning noAids;
  noAids.searchAids = false;
  std::string as(20000, 'a');
  // With the aids on, the 20000 a's are passed over and the match is the "c" at 20001.
  RegexMatch m = Find("(a|aa)*c", as + "bc");
  EXPECT_EQ(m.offset, 20001);
  // Without the aids, and with no "c" in the text, every start position must be tried and still
  // finish.
  EXPECT_EQ(Find("(a|aa)*c", as, noAids).offset, -1);
  EXPECT_EQ(Find("[a-z]*x", std::string(200000, 'a'), noAids).offset, -1);
  EXPECT_EQ(Find("(.*)(.*)(.*)(.*)x", std::string(2000, 'a'), noAids).offset, -1);
  EXPECT_EQ(Find("((a|b)(a|b)|ab)*c", std::string(20000, 'a') + "c").offset, 0);
  m = Find("a*a*a*a*b", as + "b", noAids);
  EXPECT_EQ(m.offset, 0);
  EXPECT_EQ(m.length, 20001);

  // Without the table (a line too long for it) the search goes on by state sets.
  RegexTuning tight;
  tight.searchAids = false;
  // A memo limit of 0 leaves no room for the table of tried states, which is what a line too long
  // for it meets.
  tight.memoBitLimit = 0;
  EXPECT_EQ(Find("(a|aa)*c", std::string(20000, 'a'), tight).offset, -1);
  m = Find("(a|aa)*c", std::string(20000, 'a') + "c", tight);
  EXPECT_EQ(m.offset, 0);
  EXPECT_EQ(m.length, 20001);
}

// Expressions that make backtracking explode go on by state sets and give the same matches
// (their speed is measured in bench/).
TEST(Regex, ExplodingBacktrackingGoesOnByStateSets) {
  std::string stars;
  // Twenty "[^b]*" items in a row: none of them can cross the "b", so every start before it fails,
  // and the only match is the "c" at 491.
  for (int i = 0; i < 20; ++i) stars += "[^b]*";
  const std::string line = std::string(490, 'a') + "bc";
  struct Case {
    std::string pattern;
    int offset, length;
  } cases[] = {{stars + "c", 491, 1}, {"(a+)+b", 0, 491}, {"(a|aa)*c", 491, 1}};
  for (const auto& c : cases) {
    RegexError error;
    auto re = Regex::Compile(c.pattern, &error);
    ASSERT_TRUE(re) << c.pattern;
    RegexMatch m;
    // The default tuning must return kMatch here, not give up as too complex.
    ASSERT_EQ(re->Search(line, 0, &m), RegexResult::kMatch) << c.pattern;
    EXPECT_EQ(m.offset, c.offset) << c.pattern;
    EXPECT_EQ(m.length, c.length) << c.pattern;
  }
}

// ---- random comparison ----

std::string RandomText(std::mt19937& rng) {
  // Gives 0 to 12 characters, with "a" drawn twice as often as "b" or "-".
  std::string text(rng() % 13, 'a');
  for (char& c : text) c = "aab-"[rng() % 4];
  return text;
}

// A random expression over a and b in syntax that a standard ECMAScript engine reads the same
// way, with the same leftmost, first-alternative, greedy rules.
std::string RandomPattern(std::mt19937& rng, int depth, int& groups) {
  std::string out;
  // One to three items, each an atom that may take a repetition. At depth below 3, one time in
  // four the pattern also adds an alternative built at the next depth.
  int items = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < items; ++i) {
    std::string atom;
    switch (rng() % 9) {
      case 0: atom = "."; break;
      case 1: atom = "[ab]"; break;
      case 2: atom = "[^a]"; break;
      case 3: atom = rng() % 2 ? "^" : "$"; break;
      case 4:
      case 5:
        // groups is shared by reference through the recursion, so kRegexMaxGroups bounds the whole
        // pattern. Past the depth or group limit the group case falls through to a literal.
        if (depth < 3 && groups < kRegexMaxGroups) {
          ++groups;
          atom = "(" + RandomPattern(rng, depth + 1, groups) + ")";
          break;
        }
        [[fallthrough]];
      default: atom = std::string(1, "ab"[rng() % 2]);
    }
    out += atom;
    // The reference engine takes no repetition of an anchor.
    if (atom != "^" && atom != "$" && rng() % 3 == 0) out += "*+?"[rng() % 3];
  }
  if (depth < 3 && rng() % 4 == 0) out += "|" + RandomPattern(rng, depth + 1, groups);
  return out;
}

void ExpectSame(const RegexMatch& a, const RegexMatch& b, const std::string& what) {
  EXPECT_EQ(a.offset, b.offset) << what;
  EXPECT_EQ(a.length, b.length) << what;
  // Compares as many groups as a holds, group 0 included.
  for (size_t g = 0; g < a.groups.size(); ++g) {
    EXPECT_EQ(a.groups[g].start, b.groups[g].start) << what << " group " << g;
    EXPECT_EQ(a.groups[g].end, b.groups[g].end) << what << " group " << g;
  }
}

TEST(Regex, AgreesWithAReferenceEngineWithAndWithoutAids) {
  // A fixed seed keeps the generated patterns and texts the same on every run.
  std::mt19937 rng(20261212);
  RegexTuning noAids;
  noAids.searchAids = false;
  RegexTuning noTable;
  noTable.memoBitLimit = 0;
  RegexTuning stateSets;
  // Zero backtracking steps a byte sends every search straight to the state-set method.
  stateSets.backtrackStepsPerByte = 0;
  int compared = 0;
  for (int round = 0; round < 1500; ++round) {
    int groups = 0;
    std::string pattern = RandomPattern(rng, 0, groups);
    RegexError error;
    auto re = Regex::Compile(pattern, &error);
    if (!re) {
      // Only the emptiness rule refuses what the generator writes.
      EXPECT_TRUE(error == RegexError::kEmptyStarOperand || error == RegexError::kEmptyPlusOperand)
          << pattern;
      continue;
    }
    std::regex reference(pattern, std::regex::ECMAScript);
    for (int t = 0; t < 8; ++t) {
      std::string text = RandomText(rng);
      std::string what = "/" + pattern + "/ on '" + text + "'";
      RegexMatch plain, withoutAids, withoutTable, bySets;
      re->Search(text, 0, &plain);
      re->Search(text, 0, &withoutAids, noAids);
      re->Search(text, 0, &withoutTable, noTable);
      re->Search(text, 0, &bySets, stateSets);
      ExpectSame(plain, withoutAids, what + " without aids");
      ExpectSame(plain, withoutTable, what + " without the table");
      ExpectSame(plain, bySets, what + " by state sets");
      std::smatch expected;
      // The reference engine is used only for the whole match. The groups are checked below just
      // to lie inside the match.
      if (std::regex_search(text, expected, reference)) {
        EXPECT_EQ(plain.offset, expected.position(0)) << what;
        EXPECT_EQ(plain.length, expected.length(0)) << what;
      } else {
        EXPECT_EQ(plain.offset, -1) << what;
      }
      for (int g = 0; g <= re->groupCount() && plain.offset >= 0; ++g) {
        const RegexSpan& span = plain.groups[g];
        // A negative start marks a group that took no part.
        if (span.start < 0) continue;
        EXPECT_LE(plain.offset, span.start) << what;
        EXPECT_LE(span.start, span.end) << what;
        EXPECT_LE(span.end, plain.offset + plain.length) << what;
      }
      ++compared;
    }
  }
  // 1500 patterns with 8 texts each can give at most 12000 comparisons, so passing 5000 shows that
  // most patterns compiled.
  EXPECT_GT(compared, 5000);
}

// Random strings of the special characters: every one compiles or gives an error, and a
// compiled one searches without fault and with or without aids alike.
TEST(Regex, SurvivesRandomExpressions) {
  std::mt19937 rng(4553);
  const std::string alphabet = "ab^$.[]()|?+*\\-";
  RegexTuning noAids;
  noAids.searchAids = false;
  RegexTuning stateSets;
  stateSets.backtrackStepsPerByte = 0;
  for (int round = 0; round < 20000; ++round) {
    // Patterns are 0 to 13 characters long, so the empty pattern is also tried.
    std::string pattern(rng() % 14, 'a');
    for (char& c : pattern) c = alphabet[rng() % alphabet.size()];
    RegexError error = RegexError::kNone;
    auto re = Regex::Compile(pattern, &error);
    // Compile must return nothing exactly when it sets an error.
    EXPECT_EQ(!re, error != RegexError::kNone) << pattern;
    if (!re) continue;
    // The pattern's own characters are added to the text so that literal parts have something to
    // match. The start offset ranges over the whole text, including its end.
    std::string text = RandomText(rng) + pattern;
    size_t from = rng() % (text.size() + 1);
    RegexMatch a, b, c;
    // Only the default tuning is required never to answer kTooComplex.
    EXPECT_NE(re->Search(text, from, &a), RegexResult::kTooComplex);
    re->Search(text, from, &b, noAids);
    re->Search(text, from, &c, stateSets);
    std::string what = "/" + pattern + "/ on '" + text + "' from " + std::to_string(from);
    ExpectSame(a, b, what);
    ExpectSame(a, c, what + " by state sets");
  }
}

}  // namespace
}  // namespace mirel
