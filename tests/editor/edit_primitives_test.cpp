/*
 * Tests the editing primitives for typing, overwriting, splitting, joining and deleting on
 * documents built by the fixture's MakeDoc. Each test places the document's saved caret where the
 * edit should happen, calls a primitive with the shared context ctx, and reads the result back
 * through Lines, CaretOf and Where. Registered PositionSet and Position objects check how an edit
 * moves positions held outside the document. Each test that registers such an object unregisters
 * it before the local goes out of scope. Messages and status texts are read back from the scripted
 * host.
 */
#include "editor/edit_primitives.h"

#include "editor_fixture.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;
using At = std::pair<int, int>;

// Adds nothing to EditorTest, so each test gets a fresh host, allocator, context and temporary
// directory.
class EditPrimitivesTest : public EditorTest {};

TEST_F(EditPrimitivesTest, TypingInsertsAndMovesTheCaret) {
  auto doc = MakeDoc({"ad"}, 0, 1);
  // InsertChar returns 1 when it types and 0 when it refuses. With the caret at column 1 of "ad",
  // one 'b' gives "abd" and moves the caret to 2. Three 'c's then give "abcccd" with the caret at
  // 5.
  EXPECT_EQ(InsertChar(ctx, *doc, 'b', 1), 1);
  EXPECT_EQ(InsertChar(ctx, *doc, 'c', 3), 1);
  EXPECT_EQ(doc->Lines(), (Lines{"abcccd"}));
  EXPECT_EQ(CaretOf(*doc), At(0, 5));
  EXPECT_TRUE(doc->Has(kDocModified));
  // Control characters and empty counts are refused; a tab is typed.
  EXPECT_EQ(InsertChar(ctx, *doc, 7, 1), 0);
  EXPECT_EQ(InsertChar(ctx, *doc, 'x', 0), 0);
  // Collects each languageChanged call as a pair of column and character, so the test can see
  // where typing reports its change.
  std::vector<std::pair<int, int>> heard;
  ctx.languageChanged = [&](Document&, LineRecord*, int column, int ch) {
    heard.emplace_back(column, ch);
  };
  EXPECT_EQ(InsertChar(ctx, *doc, '\t', 1), 1);
  EXPECT_EQ(doc->Lines(), (Lines{"abccc\td"}));
  // The callback gets the column where the tab went in (5), and only one call is made for a count
  // of 1.
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{5, '\t'}}));
}

TEST_F(EditPrimitivesTest, TypingIntoAnEmptyDocumentMakesTheFirstLine) {
  Document doc(allocator, Path("new.c"));
  // The Document is built directly, with no line records linked, so typing must create the first
  // line itself before inserting "xx".
  EXPECT_EQ(InsertChar(ctx, doc, 'x', 2), 1);
  EXPECT_EQ(doc.Lines(), (Lines{"xx"}));
  EXPECT_EQ(doc.lineCount, 1);
  EXPECT_EQ(CaretOf(doc), At(0, 2));
}

TEST_F(EditPrimitivesTest, GrowingALineMovesEveryReferenceToTheNewRecord) {
  // A 16-character line is treated as full. One more character makes InsertChar move the text to a
  // new record of capacity 32 and copy the line's flags across.
  auto doc = MakeDoc({std::string(16, 'a'), "z"}, 0, 16);
  LineRecord* old = doc->First();
  old->flags = kLineKeptFlag | 4;
  PositionSet other;
  other.caret = {old, 3};
  other.top = {old, 0};
  // Registering other lets the document redirect its caret and top when the old record is
  // replaced.
  doc->Register(&other);
  ASSERT_EQ(InsertChar(ctx, *doc, 'b', 1), 1);
  LineRecord* grown = doc->First();
  EXPECT_NE(grown, old);
  EXPECT_EQ(grown->capacity, 32);
  EXPECT_EQ(grown->flags, kLineKeptFlag | 4);
  EXPECT_EQ(other.caret.line, grown);
  EXPECT_EQ(other.top.line, grown);
  EXPECT_EQ(doc->Editing().caret.line, grown);
  EXPECT_EQ(grown->next->Text(), "z");
  doc->Unregister(&other);
}

TEST_F(EditPrimitivesTest, TwoViewsTypingMovesTheOtherCaretOnlyWhenRightOfTheInsertion) {
  auto doc = MakeDoc({"abcdef"});
  PositionSet a, b, c;
  for (PositionSet* set : {&a, &b, &c}) doc->Register(set);
  a.active = true;
  a.caret = {doc->First(), 2};
  b.caret = {doc->First(), 2};  // at the insertion point: stays
  c.caret = {doc->First(), 4};  // right of it: moves
  c.anchor = {doc->First(), 2};
  // Only a is active, so only a's caret follows the insertion: 2 becomes 4. b sits exactly at
  // column 2 and stays there. c's caret at 4 is right of the insertion and moves to 6. c's anchor
  // at 2 stays.
  ASSERT_EQ(InsertChar(ctx, *doc, 'X', 2), 1);
  EXPECT_EQ(a.caret.column, 4);
  EXPECT_EQ(b.caret.column, 2);
  EXPECT_EQ(c.caret.column, 6);
  EXPECT_EQ(c.anchor.column, 2);
  // Both sets whose caret was on the edited line are asked to redraw that line.
  EXPECT_EQ(a.redraw & kRedrawLine, kRedrawLine);
  EXPECT_EQ(b.redraw & kRedrawLine, kRedrawLine);
  // Now b types: a's caret right of it moves, c's anchor at that column stays.
  a.active = false;
  b.active = true;
  // b now inserts 'Y' at column 2, giving "abYXXcdef". a's caret at 4 is right of it and moves to
  // 5. c's anchor at exactly 2 stays.
  ASSERT_EQ(InsertChar(ctx, *doc, 'Y', 1), 1);
  EXPECT_EQ(b.caret.column, 3);
  EXPECT_EQ(a.caret.column, 5);
  EXPECT_EQ(c.anchor.column, 2);
  EXPECT_EQ(doc->Lines(), (Lines{"abYXXcdef"}));
  for (PositionSet* set : {&a, &b, &c}) doc->Unregister(set);
}

TEST_F(EditPrimitivesTest, A512CharacterLineIsSplitBeforeTyping) {
  auto doc = MakeDoc({std::string(512, 'a')}, 0, 512);
  ASSERT_EQ(InsertChar(ctx, *doc, 'b', 1), 1);
  EXPECT_TRUE(host.Showed(Text(4001)));
  EXPECT_EQ(doc->Lines(), (Lines{std::string(512, 'a'), "b"}));
  EXPECT_EQ(CaretOf(*doc), At(1, 1));
}

TEST_F(EditPrimitivesTest, ACorruptCaretColumnIsAnInternalError) {
  std::string text(1200, 'a');
  auto doc = MakeDoc({"x"}, 0, 0);
  // Joined lines can be longer than typing makes them.
  doc->First()->length = 0;
  // Splice fills the emptied line with 1200 characters in one step, past what typing would allow.
  doc->Splice(doc->First(), 0, 0, text);
  // A caret column of 1001 in this line makes InsertText refuse: it returns 0, shows the internal
  // error, and leaves the length at 1200.
  doc->saved.caret.column = 1001;
  EXPECT_EQ(InsertText(ctx, *doc, "b"), 0);
  EXPECT_TRUE(host.Showed("InternalError 29512"));
  EXPECT_EQ(doc->First()->length, 1200);
}

TEST_F(EditPrimitivesTest, OverwriteReplacesButKeepsTabsBeforeATabStop) {
  ctx.overwrite = true;
  std::vector<int> recorded;
  // recordOverwritten receives each character that overwrite replaces, in order.
  ctx.recordOverwritten = [&](int ch) { recorded.push_back(ch); };
  auto doc = MakeDoc({"ab\tc\td"});
  ASSERT_EQ(InsertChar(ctx, *doc, 'X', 3), 1);
  // "a", "b" replaced; the tab at index 2 does not end a tab stop (tab size 4): kept.
  EXPECT_EQ(doc->Lines(), (Lines{"XXX\tc\td"}));
  doc->saved.caret.column = 5;  // the second tab: its index 4 is not 3 mod 4 either
  ASSERT_EQ(InsertChar(ctx, *doc, 'Y', 1), 1);
  EXPECT_EQ(doc->Lines(), (Lines{"XXX\tcY\td"}));
  // With a tab size of 2, the test checks whether the tab at index 6 ends a stop.
  ctx.tabsize = 2;
  doc->saved.caret.column = 6;
  ASSERT_EQ(InsertChar(ctx, *doc, 'Z', 1), 1);  // index 6 is a tab, 7 % 2 != 0: kept
  EXPECT_EQ(doc->Lines(), (Lines{"XXX\tcYZ\td"}));
  doc->saved.caret.column = 9;  // end of the line: nothing to replace
  ASSERT_EQ(InsertChar(ctx, *doc, 'E', 1), 1);
  EXPECT_EQ(doc->Lines(), (Lines{"XXX\tcYZ\tdE"}));
  // Only 'a' and 'b' were really replaced. The kept tabs and the insertion at the end of the line
  // record nothing.
  EXPECT_EQ(recorded, (std::vector<int>{'a', 'b'}));
}

TEST_F(EditPrimitivesTest, ClosingBraceOutdentsInACSource) {
  ctx.editorFlags = kAutoIndent;
  auto doc = MakeDoc({"\t\t", "  \t  x"}, 0, 2);
  doc->flags |= kDocCSource;
  // The line holds only whitespace, so in a C source with auto indent the '}' removes one tab:
  // "\t\t" becomes "\t}".
  ASSERT_EQ(InsertChar(ctx, *doc, '}', 1), 1);
  EXPECT_EQ(doc->Lines()[0], "\t}");
  // Not on a line holding text, nor outside C sources.
  doc->saved.caret = {doc->LineAt(1), 5};
  ASSERT_EQ(InsertChar(ctx, *doc, '}', 1), 1);
  EXPECT_EQ(doc->Lines()[1], "  \t  }x");
  doc->DropFlags(kDocCSource);
  // The first line is set back to two tabs with the caret after them, so only the cleared C-source
  // flag differs from the first case.
  doc->saved.caret = {doc->LineAt(0), 0};
  doc->Splice(doc->First(), 0, 2, "\t\t");
  doc->saved.caret.column = 2;
  ASSERT_EQ(InsertChar(ctx, *doc, '}', 1), 1);
  EXPECT_EQ(doc->Lines()[0], "\t\t}");
}

TEST_F(EditPrimitivesTest, SplitMovesPositionsLeftOfTheCaretToTheNewLine) {
  auto doc = MakeDoc({"abcdef", "g"}, 0, 3);
  PositionSet view;
  view.caret = {doc->First(), 1};
  view.anchor = {doc->First(), 5};
  view.top = {doc->First(), 0};
  doc->Register(&view);
  LineRecord* line = doc->First();
  line->flags = kLineKeptFlag | 4;
  // Splitting "abcdef" at column 3 leaves "abc" on the first record and puts "def" on a new line
  // after it, with the caret at the start of that new line.
  ASSERT_EQ(SplitLine(ctx, *doc), 1);
  EXPECT_EQ(doc->Lines(), (Lines{"abc", "def", "g"}));
  EXPECT_EQ(doc->lineCount, 3);
  EXPECT_EQ(CaretOf(*doc), At(1, 0));
  EXPECT_EQ(Where(*doc, view.caret), At(0, 1));
  EXPECT_EQ(Where(*doc, view.anchor), At(1, 2));
  EXPECT_EQ(Where(*doc, view.top), At(0, 0));
  // The first part keeps kLineKeptFlag but loses the other bits, here the 4.
  EXPECT_EQ(doc->First()->flags, kLineKeptFlag);
  EXPECT_EQ(view.redraw & kRedrawAll, kRedrawAll);
  doc->Unregister(&view);
}

TEST_F(EditPrimitivesTest, SplitCommentSpansMoveWithTheirText) {
  auto doc = MakeDoc({"a // xyz", "b /* xyz */"}, 0, 5);
  doc->flags |= kDocCSource;
  doc->commentSpans = {{{doc->LineAt(0), 2}, {doc->LineAt(0), 8}},
                       {{doc->LineAt(1), 2}, {doc->LineAt(1), 11}}};
  // Splitting "a // xyz" at column 5 ends the line comment's span at the split point: its end goes
  // from 8 to 5.
  ASSERT_EQ(SplitLine(ctx, *doc), 1);
  // The line comment ends on the first part; the rest is no comment any more.
  EXPECT_EQ(Where(*doc, doc->commentSpans[0].start), At(0, 2));
  EXPECT_EQ(Where(*doc, doc->commentSpans[0].end), At(0, 5));
  doc->saved.caret = {doc->LineAt(2), 5};
  ASSERT_EQ(SplitLine(ctx, *doc), 1);
  // A block comment runs on into the rest of the line.
  EXPECT_EQ(Where(*doc, doc->commentSpans[1].start), At(2, 2));
  EXPECT_EQ(Where(*doc, doc->commentSpans[1].end), At(3, 6));
  doc->Clear();
  // Clear also empties the comment spans.
  EXPECT_TRUE(doc->commentSpans.empty());
}

// One auto-indent case. The C-source flag is set only when cSource is true.
struct IndentCase {
  const char* name;
  Lines lines;  // the caret is at the end of the last line
  bool cSource;
  std::string indent;  // the new line's text
};

TEST_F(EditPrimitivesTest, AutoIndentFollowsTheCRules) {
  ctx.editorFlags = kAutoIndent;
  const IndentCase cases[] = {
      {"keeps the indent, as tabs", {"    x = 1;"}, true, "\t"},
      {"after an opening brace", {"int f() {"}, true, "\t"},
      {"after if (...)", {"\tif (a)"}, true, "\t\t"},
      {"after a condition going on", {"  while (a &&"}, true, "\t  "},
      {"after else", {"else"}, true, "\t"},
      {"after case ...:", {"  case 1:"}, true, "\t  "},
      {"not after a statement ending in ;", {"\tif (a) b();"}, true, "\t"},
      {"back after the statement's body", {"\tif (a)", "\t\tb();"}, true, "\t"},
      {"empty lines take the indent above", {"   x", ""}, true, "   "},
      {"other languages keep the indent only", {"\tif (a)"}, false, "\t"},
      {"blanks and tabs mixed", {"\t   x"}, true, "\t   "},
  };
  for (const IndentCase& c : cases) {
    // For each case, the caret is put at the end of the last line and a single split is made. The
    // new last line must hold exactly the indent, with the caret after it.
    int last = static_cast<int>(c.lines.size()) - 1;
    auto doc = MakeDoc(c.lines, last, static_cast<int>(c.lines[last].size()));
    if (c.cSource) doc->flags |= kDocCSource;
    ASSERT_EQ(SplitLine(ctx, *doc), 1) << c.name;
    EXPECT_EQ(doc->Lines().back(), c.indent) << c.name;
    EXPECT_EQ(CaretOf(*doc), At(last + 1, static_cast<int>(c.indent.size()))) << c.name;
  }
}

TEST_F(EditPrimitivesTest, AutoIndentCountsTheBlanksAfterTheCaret) {
  ctx.editorFlags = kAutoIndent;
  auto doc = MakeDoc({"    ab"}, 0, 2);
  // Splitting "    ab" at column 2 leaves "  " and moves "  ab" down. The two blanks already after
  // the caret count toward the four-blank indent, so the new line is "    ab", not six blanks.
  ASSERT_EQ(SplitLine(ctx, *doc), 1);
  EXPECT_EQ(doc->Lines(), (Lines{"  ", "    ab"}));
  // Several Enters at once do not indent.
  auto more = MakeDoc({"    ab"}, 0, 6);
  ASSERT_EQ(SplitLine(ctx, *more, 2), 1);
  EXPECT_EQ(more->Lines(), (Lines{"    ab", "", ""}));
}

TEST_F(EditPrimitivesTest, JoinMovesPositionsOfTheNextLine) {
  auto doc = MakeDoc({"abc", std::string(20, 'd'), "e"}, 0, 3);
  PositionSet view;
  view.caret = {doc->LineAt(1), 5};
  doc->Register(&view);
  // Joining appends the 20 d's to "abc". The view's caret at column 5 of the second line becomes
  // column 3 + 5 = 8 of the first line. The document's caret stays at 3.
  ASSERT_EQ(JoinLine(ctx, *doc), 1);
  EXPECT_EQ(doc->Lines(), (Lines{"abc" + std::string(20, 'd'), "e"}));
  EXPECT_EQ(doc->lineCount, 2);
  EXPECT_EQ(Where(*doc, view.caret), At(0, 8));
  EXPECT_EQ(CaretOf(*doc), At(0, 3));
  doc->Unregister(&view);
}

TEST_F(EditPrimitivesTest, JoinRefusesLinesBeyondTheLongestRecord) {
  auto doc = MakeDoc({"a", "b"}, 0, 1);
  // The first line is grown to exactly kMaxLineLength characters, so appending "b" would go past
  // the longest record.
  doc->Splice(doc->First(), 1, 0, std::string(kMaxLineLength - 1, 'a'));
  EXPECT_EQ(JoinLine(ctx, *doc), 0);
  EXPECT_TRUE(host.Showed(Text(4001)));
  EXPECT_EQ(doc->lineCount, 2);
  // NewLineRecord returns nullptr when its third argument is one past kMaxLineLength.
  EXPECT_EQ(NewLineRecord(allocator, "", kMaxLineLength + 1), nullptr);
}

TEST_F(EditPrimitivesTest, JoinAtTheLastLineRemovesOnlyAnEmptyLine) {
  auto doc = MakeDoc({"a", "b"}, 1, 1);
  // On the last line there is nothing to join with "b": 0 is returned and the document stays
  // unmodified.
  EXPECT_EQ(JoinLine(ctx, *doc), 0);
  EXPECT_FALSE(doc->Has(kDocModified));
  auto empty = MakeDoc({"a", ""}, 1, 0);
  // An empty last line is removed instead, and the caret moves to Head().
  EXPECT_EQ(JoinLine(ctx, *empty), 1);
  EXPECT_EQ(empty->Lines(), (Lines{"a"}));
  EXPECT_EQ(empty->Editing().caret.line, empty->Head());
}

TEST_F(EditPrimitivesTest, DeleteForwardAcrossLinesIntoTheClipboard) {
  auto doc = MakeDoc({"abc", "de", "fgh"}, 0, 1);
  PositionSet view;
  view.caret = {doc->LineAt(2), 2};
  view.anchor = {doc->LineAt(0), 2};
  doc->Register(&view);
  // Seven characters from column 1 of "abc" are "bc", the line end, "de", the line end and "f".
  // What is left is "agh", and the deleted text goes to the clipboard with line ends as '\n'.
  ASSERT_EQ(DeleteForward(ctx, *doc, 7, true), 1);
  EXPECT_EQ(doc->Lines(), (Lines{"agh"}));
  EXPECT_EQ(ctx.clipboard.Text(), "bc\nde\nf");
  // The anchor was inside the deleted text and collapses to the deletion start, column 1.
  EXPECT_EQ(Where(*doc, view.caret), At(0, 2));  // still before "h"
  EXPECT_EQ(Where(*doc, view.anchor), At(0, 1));
  EXPECT_EQ(doc->lineCount, 1);
  // Past the end of the text nothing more goes.
  doc->saved.caret.column = 3;
  // Column 3 is the end of the only line "agh", so there is nothing to delete and 0 is returned.
  EXPECT_EQ(DeleteForward(ctx, *doc, 5, false), 0);
  doc->Unregister(&view);
}

TEST_F(EditPrimitivesTest, FreedLinesSendTheirPositionsToTheNextLine) {
  auto doc = MakeDoc({"a", "bcd", "e"}, 1, 2);
  Position diagnostic{doc->LineAt(1), 3};
  doc->Register(&diagnostic);
  // Removing the record "bcd" sends the diagnostic at column 3 and the caret at column 2 to column
  // 0 of the following line "e".
  ASSERT_EQ(DeleteLineRecord(ctx, *doc, doc->LineAt(1)), 1);
  EXPECT_EQ(Where(*doc, diagnostic), At(1, 0));
  EXPECT_EQ(doc->LineAt(1)->Text(), "e");
  EXPECT_EQ(CaretOf(*doc), At(1, 0));
  doc->Unregister(&diagnostic);
}

TEST_F(EditPrimitivesTest, ReadOnlyDocumentsRefuseEveryEdit) {
  auto doc = MakeDoc({"abc", "d"}, 0, 1);
  doc->flags |= kDocReadOnly;
  // Each primitive below returns 0 on a read-only document. Afterwards the text, the modified flag
  // and the clipboard are unchanged, and the status line holds the read-only text.
  EXPECT_EQ(InsertChar(ctx, *doc, 'x', 1), 0);
  EXPECT_EQ(InsertText(ctx, *doc, "xy"), 0);
  EXPECT_EQ(SplitLine(ctx, *doc), 0);
  EXPECT_EQ(JoinLine(ctx, *doc), 0);
  EXPECT_EQ(DeleteForward(ctx, *doc, 2, true), 0);
  EXPECT_EQ(DeleteLineRecord(ctx, *doc, doc->First()), 0);
  EXPECT_EQ(doc->Lines(), (Lines{"abc", "d"}));
  EXPECT_FALSE(doc->Has(kDocModified));
  EXPECT_EQ(host.status, "File is read only");
  EXPECT_TRUE(ctx.clipboard.Empty());
}

}  // namespace
}  // namespace mirel
