/*
 * Tests C completion over a CompletionScope, which bundles the text being edited, an optional line
 * range, a list of other texts and a keyword predicate. IdentifierCandidates gathers names from
 * every text but leaves out keywords and words in comments and strings. MemberChain pulls the
 * names standing before a trailing member operator. MemberCandidates resolves such a chain through
 * tags, typedefs, pointers and nested structures to member names. The range picks which function's
 * declarations are consulted before the globals. A final test feeds random broken text to every
 * look-up.
 */
#include "language/c_completion.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

using Names = std::vector<std::string>;

// Only these eight words count as keywords; "int" and "if" being among them is why the prefix "i"
// finds nothing.
bool CKeyword(std::string_view w) {
  for (std::string_view k : {"int", "char", "unsigned", "struct", "typedef", "return", "void", "if"})
    if (w == k) return true;
  return false;
}

// Used as the scope's other text: "Node" is a typedef of a tag defined only on the next line,
// "area" is a function pointer whose parameters w and h must not show up as members, and "flags"
// is a bit-field.
const LineList kHeader = LineList::FromText(
    "struct point { int x, y; };\n"
    "typedef struct {\n"
    "  struct point corner;\n"
    "  int width;\n"
    "  int (*area)(int w, int h);\n"
    "  unsigned flags : 3;\n"
    "} Rect;\n"
    "typedef struct node Node;\n"
    "struct node { Node *next; char *label; };\n");

// "counted" in the comment and "country" in the string both start with "coun", so they test that
// comments and strings are skipped; the parameter "frame" of other hides the global "frame".
const LineList kSource = LineList::FromText(
    "#define COUNT_MAX 3\n"
    "Rect frame;                       /* counted nowhere */\n"
    "int main(void) {\n"                // line 2
    "  struct point here;\n"
    "  Node *list;\n"
    "  Rect r, *pr;\n"
    "  char *s = \"country\";\n"
    "  int counter = here.x * r.width;\n"
    "  return list->next->label[0] + pr->width;\n"
    "}\n"                               // line 9
    "void other(struct point *frame) {\n"  // line 10
    "  frame->x = 0;\n"
    "}\n");

// Callers pass 0-based lines, 2 to 9 for main and 10 to 12 for other; the defaults give no range.
CompletionScope Scope(int first = -1, int last = -1) {
  return {&kSource, first, last, {&kHeader}, CKeyword};
}

TEST(CCompletion, IdentifiersOfAllTextsWithoutKeywordsCommentsOrStrings) {
  EXPECT_EQ(IdentifierCandidates(Scope(), "coun"), (Names{"counter"}));
  EXPECT_EQ(IdentifierCandidates(Scope(), "COUNT"), (Names{"COUNT_MAX"}));
  EXPECT_EQ(IdentifierCandidates(Scope(), "la"), (Names{"label"}));  // from the other text
  EXPECT_EQ(IdentifierCandidates(Scope(), "i"), (Names{}));          // "int" and "if" are keywords
  // A prefix that is already a complete name yields no candidates, not the name itself.
  EXPECT_EQ(IdentifierCandidates(Scope(), "counter"), (Names{}));    // nothing to add
}

TEST(CCompletion, ChainBeforeTheMemberOperator) {
  const std::vector<std::pair<std::string, Names>> cases = {
      {"x = s.inner->", {"s", "inner"}},
      {"a[i][j].", {"a"}},
      {"  p -> ", {"p"}},
      {"x = 3", {}},
      {"f().", {}},
      {".", {}},
  };
  // Subscripts are stepped over, so "a[i][j]." gives just "a"; a call result such as "f()." gives
  // no chain.
  for (const auto& [before, chain] : cases) EXPECT_EQ(MemberChain(before), chain) << before;
}

TEST(CCompletion, MembersThroughTagsTypedefsPointersAndNesting) {
  const std::vector<std::tuple<Names, std::string, Names>> cases = {
      {{"here"}, "", {"x", "y"}},
      {{"r"}, "", {"area", "corner", "flags", "width"}},  // not the function pointer's parameters
      {{"pr"}, "w", {"width"}},                           // a later declarator of "Rect r, *pr"
      {{"r", "corner"}, "", {"x", "y"}},
      {{"list", "next"}, "", {"label", "next"}},          // typedef of a tag defined later
      {{"frame"}, "", {"area", "corner", "flags", "width"}},  // the global
      {{"nobody"}, "", {}},
      {{"r", "width"}, "", {}},                           // an int has no members
  };
  for (const auto& [chain, prefix, members] : cases)
    EXPECT_EQ(MemberCandidates(Scope(2, 9), chain, prefix), members) << chain.back();
}

TEST(CCompletion, TheFunctionsOwnDeclarationComesFirst) {
  EXPECT_EQ(MemberCandidates(Scope(10, 12), {"frame"}, ""), (Names{"x", "y"}));  // the parameter
  EXPECT_EQ(MemberCandidates(Scope(2, 9), {"frame"}, "c"), (Names{"corner"}));
}

// Broken declarations (unbalanced brackets, a typedef naming itself) leave the look-ups with
// an answer and nothing read outside the tokens (the tests run under the address sanitizer).
TEST(CCompletion, BrokenTextGetsAnAnswer) {
  const std::string alphabet = "struct typedef s t {}()[];,*:.->x y\"'/#";
  unsigned seed = 7;
  auto next = [&](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  // A typedef cycle (t to t, t to struct s, s to t) on the type of v; the look-up has to end and
  // answer empty.
  const LineList loop = LineList::FromText("typedef t t;\ntypedef struct s t;\ntypedef t s;\nt v;\n");
  EXPECT_EQ(MemberCandidates({&loop, -1, -1, {}, CKeyword}, {"v"}, ""), (Names{}));
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> text(next(5));
    for (auto& line : text)
      for (unsigned k = next(16); k > 0; --k) line += alphabet[next(static_cast<unsigned>(alphabet.size()))];
    LineList lines(text);
    // The random text stands in the scope together with the real header, so broken text is mixed
    // with valid declarations.
    CompletionScope scope{&lines, 0, static_cast<int>(text.size()), {&kHeader}, CKeyword};
    IdentifierCandidates(scope, "s");
    MemberCandidates(scope, {"x", "y"}, "");
    MemberCandidates(scope, {"t"}, "");
  }
}

}  // namespace
}  // namespace mirel
