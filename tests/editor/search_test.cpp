/*
 * Tests the find and replace commands on real files written to a temporary directory and opened
 * through the Editor into MemoryMdi windows. A SearchState carries the search text, flags,
 * compiled expression, replacement and history between calls, as the search dialog would.
 * ScriptedHost plays the user: queued form callbacks answer dialogs in order, and the host keeps
 * the shown messages and the status line for checks. After each search or replace, the tests read
 * the selection, the caret and the document lines, and undo through view command 1110.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/edit_primitives.h"
#include "editor/editor.h"
#include "editor/search_commands.h"
#include "editor/search_forms.h"
#include "editor/view_commands.h"
#include "editor/view_motion.h"
#include "platform/memory_mdi.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct SearchTest : ::testing::Test {
  // The process id keeps parallel runs from sharing or deleting each other's files.
  fs::path dir = fs::temp_directory_path() / ("search-" + std::to_string(::getpid()));
  ScriptedHost host;
  BlockAllocator allocator{&host};
  MemoryMdi mdi;
  Editor editor{host, allocator};
  SearchState state;

  SearchTest() {
    fs::create_directories(dir);
    // The MDI must be set before Open calls OpenView.
    editor.mdi = &mdi;
  }
  ~SearchTest() override { fs::remove_all(dir); }

  View& Open(const std::string& name, const std::string& text) {
    // Written in binary so that the "\n" line ends reach the file unchanged.
    std::ofstream((dir / name).string(), std::ios::binary) << text;
    View* v = editor.OpenView(mdi.CreateChild(name), (dir / name).string());
    EXPECT_NE(v, nullptr);
    editor.SetClientSize(*v, 400, 150);
    return *v;
  }
  void Search(const std::string& text, std::uint16_t flags) {
    state.text = text;
    state.flags = flags;
    // Dropping the compiled expression makes the next search compile the new text rather than
    // reuse the old one.
    state.compiled.reset();
  }
  // The selection as line, start column, end column; the caret's end first when backwards.
  static std::tuple<int, int, int> Selection(View& v) {
    // Every expected selection lies within one line, so only the anchor and caret columns are
    // returned.
    EXPECT_TRUE(v.set.HasSelection());
    EXPECT_EQ(v.set.anchor.line, v.set.caret.line);
    return {v.CaretLineNumber(), v.set.anchor.column, v.set.caret.column};
  }
  // The caret to a place, without a selection, as a click puts it.
  void Place(View& v, int line, int column) {
    GoToLineNumber(editor, v, line, column);
    // GoToLineNumber may leave an anchor, and clearing it leaves no selection, so searches start
    // from a bare caret.
    v.set.anchor = {};
  }
  static std::pair<int, int> Caret(View& v) { return {v.CaretLineNumber(), v.set.caret.column}; }
  bool NotFound() const { return host.Showed("String not found"); }
};

constexpr std::uint16_t kPlain = kFindCurrentWindow | kFindPlain | kFindForwards;
constexpr std::uint16_t kRegex = kFindCurrentWindow | kFindRegex | kFindForwards;

TEST(SearchOptions, DialogRulesOnOk) {
  struct Case {
    std::uint16_t in;
    bool replace;
    std::uint16_t out;
  } cases[] = {
      {kFindCurrentWindow | kFindForwards, false, kFindCurrentWindow | kFindForwards | kFindPlain},
      // An expression: case matters, backwards becomes forwards.
      {kFindCurrentWindow | kFindRegex | kFindIgnoreCase | kFindBackwards, false,
       kFindCurrentWindow | kFindRegex | kFindForwards},
      {kFindCurrentWindow | kFindRegex | kFindWrap, false, kFindCurrentWindow | kFindRegex | kFindWrap},
      // Wrap keeps to the current window; in the replace dialog All windows wins over Wrap.
      {kFindAllWindows | kFindWrap | kFindPlain, false, kFindCurrentWindow | kFindWrap | kFindPlain},
      {kFindAllWindows | kFindWrap | kFindPlain, true, kFindAllWindows | kFindForwards | kFindPlain},
      {kFindCurrentWindow | kFindWrap | kFindPlain, true, kFindCurrentWindow | kFindWrap | kFindPlain},
  };
  // Without a mode Plain is added. An expression loses ignore-case, and Backwards becomes
  // Forwards. All windows with Wrap becomes the current window in the find dialog, but keeps All
  // windows and turns Wrap into Forwards in the replace dialog.
  for (const Case& c : cases) EXPECT_EQ(ApplyDialogRules(c.in, c.replace), c.out) << c.in;
  // Zero saved flags give a fixed default, and non-zero flags come back as they were.
  EXPECT_EQ(RestoredFindFlags(0), 297);
  EXPECT_EQ(RestoredFindFlags(kPlain), kPlain);
}

TEST_F(SearchTest, DialogRefusesEmptyTextAndMissingDirectionThenKeepsOptions) {
  state.flags = kFindCurrentWindow | kFindPlain;  // no direction
  host.forms.push_back([](Form&) { return kIdOk; });
  host.forms.push_back([](Form& f) {
    f.Find(kSearchTextId)->value = "needle";
    return kIdOk;
  });
  host.forms.push_back([](Form& f) {
    f.Find(kBackwardsId)->checked = true;
    f.Find(kMatchCaseId)->checked = false;
    f.Find(kWholeWordsId)->checked = true;
    return kIdOk;
  });
  // The dialog runs again after each refusal: the first answer has empty text, and the second has
  // no direction. The third answer's unchecked Match case becomes kFindIgnoreCase, and the
  // accepted text goes into the history.
  ASSERT_TRUE(RunSearchForm(host, state, false));
  EXPECT_EQ(host.Messages(), (Lines{"Empty search string?", "Direction ?"}));
  EXPECT_EQ(state.text, "needle");
  EXPECT_EQ(state.flags, kFindCurrentWindow | kFindPlain | kFindBackwards | kFindIgnoreCase |
                             kFindWholeWords);
  EXPECT_EQ(state.history, Lines{"needle"});

  // Checking Regular expression rests Match case and Backwards.
  host.forms.push_back([](Form& f) {
    f.Find(kRegexId)->checked = true;
    // onChange must be called by hand, since setting checked alone does not run the dialog's
    // rules.
    f.onChange(f, kRegexId);
    EXPECT_FALSE(f.Find(kMatchCaseId)->enabled);
    EXPECT_FALSE(f.Find(kBackwardsId)->enabled);
    return kIdCancel;
  });
  EXPECT_FALSE(RunSearchForm(host, state, false));
}

TEST_F(SearchTest, PlainTextFoldsOnlyLettersAndWholeWordsUseTheLanguage) {
  View& v = Open("a.c", "printf(x);\nint ABC;\n\xe9t\xc9 abc_d abc\n");
  Search("abc", kPlain | kFindIgnoreCase);
  ASSERT_TRUE(SearchOnce(editor, state));
  EXPECT_EQ(Selection(v), std::make_tuple(1, 4, 7));
  // Only a-z fold: an accented letter must match exactly.
  Place(v, 0, 0);
  // Only a to z fold, so the accented lowercase letter does not match the uppercase one in the
  // file, and the search fails with "String not found".
  Search("\xe9t\xe9", kPlain | kFindIgnoreCase);
  EXPECT_FALSE(SearchOnce(editor, state));
  EXPECT_TRUE(NotFound());
  // Whole words: not inside "abc_d", found as the word after it.
  Place(v, 2, 0);
  Search("abc", kPlain | kFindWholeWords);
  ASSERT_TRUE(SearchOnce(editor, state));
  // "_" continues a word, so "abc" inside "abc_d" is not a whole word, and the match is the "abc"
  // at columns 10 to 13.
  EXPECT_EQ(Selection(v), std::make_tuple(2, 10, 13));
  // An expression matches case exactly.
  Place(v, 0, 0);
  Search("ABC|abc", kRegex);
  ASSERT_TRUE(SearchOnce(editor, state));
  EXPECT_EQ(Selection(v), std::make_tuple(1, 4, 7));
  Search("int", kPlain | kFindWholeWords);
  Place(v, 0, 0);
  ASSERT_TRUE(SearchOnce(editor, state));
  EXPECT_EQ(std::get<0>(Selection(v)), 1);  // not "printf"
}

TEST_F(SearchTest, BackwardsFindsTheNearestBeforeTheCaretAndWrapComesBackToTheStart) {
  View& v = Open("a.c", "ab ab\nab x ab\n");
  Place(v, 1, 6);
  Search("ab", kFindCurrentWindow | kFindPlain | kFindBackwards);
  ASSERT_TRUE(SearchOnce(editor, state));
  EXPECT_EQ(Caret(v), std::make_pair(1, 0));
  ASSERT_TRUE(SearchOnce(editor, state));
  EXPECT_EQ(Caret(v), std::make_pair(0, 3));
  // Find Next from a backward match goes forwards past it.
  ASSERT_TRUE(SearchOnce(editor, state, true));
  EXPECT_EQ(Selection(v), std::make_tuple(1, 0, 2));

  // Forwards stops at the end; wrap goes round to the first line but not past the start.
  Place(v, 1, 4);
  Search("ab", kPlain);
  ASSERT_TRUE(SearchOnce(editor, state));
  EXPECT_FALSE(SearchOnce(editor, state));
  Place(v, 1, 4);
  Search("ab", kFindCurrentWindow | kFindPlain | kFindWrap);
  std::vector<std::pair<int, int>> found;
  while (found.size() < 5 && SearchOnce(editor, state)) found.push_back(Caret(v));
  // Carets land at match ends. From (1, 4) the search finds (1, 7), wraps to (0, 2) and (0, 5),
  // then (1, 2), and a fifth call finds (1, 7) again.
  EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{1, 7}, {0, 2}, {0, 5}, {1, 2}, {1, 7}}));
  Search("zz", kFindCurrentWindow | kFindPlain | kFindWrap);
  EXPECT_FALSE(SearchOnce(editor, state));
}

TEST_F(SearchTest, ExpressionAnchorsAtLineStartAndSearchAgainLeavesAnEmptyMatch) {
  View& v = Open("a.c", "xa xb\nxc\n");
  Place(v, 0, 3);
  Search("^x.", kRegex);
  ASSERT_TRUE(SearchOnce(editor, state));
  EXPECT_EQ(Selection(v), std::make_tuple(1, 0, 2));  // "^" is not the caret's place

  // An empty match is found where the caret stands; searching again moves on.
  Place(v, 0, 0);
  Search("b*", kRegex);
  ASSERT_TRUE(SearchOnce(editor, state));
  EXPECT_EQ(Caret(v), std::make_pair(0, 0));
  // The second search starts one character past the empty match it stands on.
  ASSERT_TRUE(SearchOnce(editor, state));
  EXPECT_EQ(Caret(v), std::make_pair(0, 1));
  // A match that is not empty is not skipped over by one character.
  Place(v, 0, 0);
  Search("x.", kRegex);
  ASSERT_TRUE(SearchOnce(editor, state));
  ASSERT_TRUE(SearchOnce(editor, state));
  // After "xa" the caret is at column 2, and the next match "xb" starts at 3, so nothing is
  // skipped.
  EXPECT_EQ(Selection(v), std::make_tuple(0, 3, 5));
  // A bad expression shows its error and searches nothing.
  Search("a**", kRegex);
  EXPECT_FALSE(SearchOnce(editor, state));
  EXPECT_TRUE(host.Showed("Bad regular expression"));
}

TEST_F(SearchTest, ReplaceAllDoublesLettersReturnsTheCaretAndUndoesInOneStep) {
  View& v = Open("a.c", "x\naaa\nbAb\n");
  Place(v, 0, 1);
  Search("a", kRegex);
  state.replacement = "aa";
  EXPECT_EQ(ReplaceOnce(editor, state), 3);
  EXPECT_EQ(v.doc->Lines(), (Lines{"x", "aaaaaa", "bAb"}));
  EXPECT_EQ(host.status, "3 substitutions");
  EXPECT_EQ(Caret(v), std::make_pair(0, 1));
  EXPECT_FALSE(v.set.HasSelection());

  // Case-blind: every occurrence gets its own text back in the one undo step.
  Search("a", kPlain | kFindIgnoreCase);
  state.replacement = "-";
  // Six a's plus the "A" make 7. Each undo restores one whole replace, first the dashes and then
  // the doubling.
  EXPECT_EQ(ReplaceOnce(editor, state), 7);
  EXPECT_EQ(v.doc->Lines(), (Lines{"x", "------", "b-b"}));
  RunViewCommand(editor, 1110, 0);
  EXPECT_EQ(v.doc->Lines(), (Lines{"x", "aaaaaa", "bAb"}));
  RunViewCommand(editor, 1110, 0);
  EXPECT_EQ(v.doc->Lines(), (Lines{"x", "aaa", "bAb"}));
  EXPECT_EQ(Caret(v), std::make_pair(0, 1));
}

TEST_F(SearchTest, ReplaceMoreThanTheUndoLogHoldsStillUndoesAtOnce) {
  const std::string a(300, 'a');
  View& v = Open("a.c", a + "\n" + a + "\n" + a + "\n" + a + "\n");
  Search("a", kPlain);
  state.replacement = "bc";
  // 4 lines of 300 give 1200 substitutions, and a single undo still brings back all four lines.
  EXPECT_EQ(ReplaceOnce(editor, state), 1200);
  std::string doubled;
  for (int i = 0; i < 300; ++i) doubled += "bc";
  EXPECT_EQ(v.doc->Lines(), (Lines{doubled, doubled, doubled, doubled}));
  RunViewCommand(editor, 1110, 0);
  EXPECT_EQ(v.doc->Lines(), (Lines{a, a, a, a}));
}

TEST_F(SearchTest, ConfirmationAnswersYesNoAllAndCancel) {
  View& v = Open("a.c", "a a a a\na\n");
  Search("a", kPlain | kFindConfirm);
  state.replacement = "b";
  // Each occurrence asked about is selected and painted so before the question.
  int paints = 0;
  // Counting paints shows that each question comes after the view was painted. Clearing changed
  // marks the view as painted.
  editor.requestPaint = [&paints](View& view) {
    ++paints;
    view.changed = {};
  };
  for (int button : {kYesId, kNoId, kAllId})
    host.forms.push_back([button, &v, &paints](Form&) {
      EXPECT_TRUE(v.set.HasSelection());
      EXPECT_EQ(v.set.caret.column - v.set.anchor.column, 1);
      EXPECT_GT(paints, 0);
      paints = 0;
      return button;
    });
  // Yes replaces the first "a" and No keeps the second. All replaces the third and the remaining
  // two without asking again, making 4.
  EXPECT_EQ(ReplaceOnce(editor, state), 4);
  editor.requestPaint = nullptr;
  EXPECT_EQ(v.doc->Lines(), (Lines{"b a b b", "b"}));
  EXPECT_TRUE(host.forms.empty());  // All asked no more

  Place(v, 0, 0);
  Search("b", kPlain | kFindConfirm);
  state.replacement = "c";
  host.forms.push_back([](Form&) { return kYesId; });
  host.forms.push_back([](Form&) { return kIdCancel; });
  // Cancel at the second question keeps the one replacement already made, and the status reports
  // it.
  EXPECT_EQ(ReplaceOnce(editor, state), 1);
  EXPECT_EQ(v.doc->Lines(), (Lines{"c a b b", "b"}));
  EXPECT_EQ(host.status, "1 substitutions");
}

TEST_F(SearchTest, EmptyMatchesInAReplaceMoveOnByOneCharacter) {
  struct Case {
    const char* expression;
    const char* line;
    const char* result;
  } cases[] = {
      {"x*", "ab", "-a-b-"},
      {"a*", "baab", "-b-b-"},
      {"$", "ab", "ab-"},
      {"^", "ab", "-ab"},
      {"b?", "abc", "-a-c-"},
  };
  // Empty matches step on by one character, and none is taken right where a non-empty match ended.
  // "a*" on "baab" gives an empty match before "b", then "aa", then one at the end, making
  // "-b-b-". "b?" on "abc" gives "-a-c-".
  for (const Case& c : cases) {
    View& v = Open(std::string("e") + std::to_string(&c - cases) + ".c", std::string(c.line) + "\n");
    Search(c.expression, kRegex);
    state.replacement = "-";
    ReplaceOnce(editor, state);
    EXPECT_EQ(v.doc->Lines()[0], c.result) << c.expression;
    RunViewCommand(editor, 1110, 0);
    EXPECT_EQ(v.doc->Lines()[0], c.line) << c.expression;
  }
}

TEST_F(SearchTest, WrappedReplaceCoversTheStartLineBeforeTheCaretOnce) {
  View& v = Open("a.c", "a a a\na\n");
  Place(v, 0, 2);
  Search("a", kFindCurrentWindow | kFindPlain | kFindWrap);
  state.replacement = "aa";
  EXPECT_EQ(ReplaceOnce(editor, state), 4);
  EXPECT_EQ(v.doc->Lines(), (Lines{"aa aa aa", "aa"}));
  RunViewCommand(editor, 1110, 0);
  EXPECT_EQ(v.doc->Lines(), (Lines{"a a a", "a"}));
}

TEST_F(SearchTest, ALineThatWouldPassTheLimitStopsTheReplaceUnchanged) {
  View& v = Open("a.c", "y\n");
  InsertText(editor.ctx, *v.doc, std::string(32760, 'x'));
  Search("y", kPlain);
  state.replacement = std::string(20, 'z');
  // Putting 20 "z" in place of the one "y" would grow the 32761-character line past the limit, so
  // nothing is replaced and one message is shown.
  EXPECT_EQ(ReplaceOnce(editor, state), 0);
  EXPECT_EQ(v.doc->Lines()[0].size(), 32761u);
  EXPECT_EQ(host.Messages().size(), 1u);
}

TEST_F(SearchTest, AllWindowsMovesOnSkippingIconizedOnesAndAddsUpReplacements) {
  View& a = Open("a.c", "one\n");
  View& b = Open("b.c", "needle\n");
  View& c = Open("c.c", "needle needle\n");
  editor.MakeCurrent(a);
  mdi.Activate(a.window);
  mdi.Minimise(b.window);
  // Window b is minimised and kFindSkipIconized is set, so the search moves on from a to c and
  // makes c active.
  Search("needle", kFindAllWindows | kFindPlain | kFindForwards | kFindSkipIconized);
  ASSERT_TRUE(SearchOnce(editor, state));
  EXPECT_EQ(editor.Active(), &c);
  EXPECT_EQ(Selection(c), std::make_tuple(0, 0, 6));

  // A second window on c.c: its text is replaced in once.
  editor.AttachView(mdi.CreateChild("c.c"), *c.doc);
  editor.MakeCurrent(a);
  Search("needle", kFindAllWindows | kFindPlain | kFindForwards);
  state.replacement = "pin needle";
  // Without the skip flag, b gives 1 and c gives 2, and c's text counts once although two windows
  // show it. The "needle" inside each replacement is not searched again, and a becomes active
  // again at the end.
  EXPECT_EQ(ReplaceOnce(editor, state), 3);
  EXPECT_EQ(host.status, "3 substitutions");
  EXPECT_EQ(b.doc->Lines(), Lines{"pin needle"});
  EXPECT_EQ(c.doc->Lines(), Lines{"pin needle pin needle"});
  EXPECT_EQ(editor.Active(), &a);
}

}  // namespace
}  // namespace mirel
