/*
 * Drives an Editor through its view entry points (key and character handlers, numbered view
 * commands, scroll bar and mouse calls) against a scripted host, an in-memory MDI and real files
 * in a temporary directory, then checks the resulting lines, caret, undo log, status text and what
 * painting records. The ViewTest fixture owns all of these and wires them into the editor in its
 * constructor, so each test starts from an empty editor. Open writes a file and opens a view on it
 * at a fixed 400 by 150 client size. Painting is checked through RecordingCanvas, which keeps the
 * text runs, inverted rectangles and caret it is given instead of drawing them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "editor/editor.h"
#include "editor/undo.h"
#include "editor/view_commands.h"
#include "editor/view_input.h"
#include "editor/view_motion.h"
#include "editor/view_paint.h"
#include "platform/memory_mdi.h"
#include "platform/scripted_host.h"
#include "platform/paths.h"
#include "shell/key_bindings.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

// Records what a view paints.
struct RecordingCanvas : Canvas {
  // One DrawText call: its pixel position, its text and its foreground colour; the background and
  // the flags argument are not kept.
  struct Run { int x, y; std::string text; Colour colour; };
  std::vector<Run> runs;
  // Every rectangle passed to InvertRect, in call order; the selection test expects exactly one.
  std::vector<Rect> inverted;
  // The last caret placed, stored as a rectangle from its top left corner to x plus width and y
  // plus height, so Width() gives the caret's width.
  Rect caret;
  // Fills and scrolls are ignored because the tests only look at text, inversions and the caret.
  void FillRect(const Rect&, Colour) override {}
  void DrawText(int x, int y, std::string_view text, Colour fg, Colour, unsigned) override {
    runs.push_back({x, y, std::string(text), fg});
  }
  void InvertRect(const Rect& r) override { inverted.push_back(r); }
  void ScrollRect(const Rect&, int) override {}
  void PlaceCaret(int x, int y, int w, int h) override { caret = {x, y, x + w, y + h}; }
  // The colour of the run holding this text on a row.
  Colour ColourOf(const std::string& text, int row = 0) const {
    // Rows are 15 pixels high, so row 2 matches runs drawn at y 30; the first run on that row
    // whose text contains the search text wins.
    for (const auto& r : runs)
      if (r.y == row * 15 && r.text.find(text) != std::string::npos) return r.colour;
    // When no run matches, the result equals none of the four palette colours, so a missing run
    // fails the colour check.
    return 0xDEAD;
  }
};

struct ViewTest : ::testing::Test {
  // The directory is named after the process id, so test processes running at once do not share
  // files; the destructor removes it along with everything Open wrote.
  fs::path dir = fs::temp_directory_path() / ("views-" + std::to_string(::getpid()));
  // Tests queue form handlers in forms and answers in answers, then read back status and the shown
  // list.
  ScriptedHost host;
  BlockAllocator allocator{&host};
  MemoryMdi mdi;
  // It is declared after host and allocator, which it takes, so both are built before it and
  // destroyed after it.
  Editor editor{host, allocator};
  // The one colouring that every document with a language gets, filled in by the constructor.
  LanguageColouring c;

  ViewTest() {
    fs::create_directories(dir);
    editor.mdi = &mdi;
    // In the painting test, plain text is expected in the first colour, keywords and directives in
    // the third, and comment spans in the fourth.
    editor.colours = {0x000000, 0xFFFFFF, 0x0000C0, 0x808080};
    // Letters, digits and underscore count as word characters, for each of the 256 byte values.
    for (int ch = 0; ch < 256; ++ch) c.wordChars[ch] = std::isalnum(ch) || ch == '_';
    // Besides real C words, the single letter x and a 16-letter word are keywords, so the painting
    // test can check a keyword that ends a line and a long word in the middle of one.
    c.isKeyword = [](std::string_view w) { return w == "if" || w == "return" || w == "x" || w == "int" || w == "abcdefghijklmnop"; };
    c.isDirective = [](std::string_view w) { return w == "define" || w == "include"; };
    // Only a document whose language pointer is set gets the colouring; the hook only tests that
    // pointer for null and never reads through it, and every other document gets none.
    editor.colouringFor = [this](const Document& d) { return d.language ? &c : nullptr; };
  }
  ~ViewTest() override { fs::remove_all(dir); }

  View& Open(const std::string& name, const std::string& text) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before OpenView reads it; binary mode keeps the newlines exactly as given.
    std::ofstream((dir / name).string(), std::ios::binary) << text;
    ChildId w = mdi.CreateChild(name);
    View* v = editor.OpenView(w, (dir / name).string());
    EXPECT_NE(v, nullptr);
    editor.SetClientSize(*v, 400, 150);  // 10 rows of 15 pixels, 50 columns of 8
    return *v;
  }
  std::vector<std::string> Lines(View& v) { return v.doc->Lines(); }
  void Type(View& v, const std::string& text) {
    // Each byte goes to the character handler as an unsigned value, so bytes above 127 are not
    // passed as negative; Refresh runs once after the whole string.
    for (char ch : text) ViewChar(editor, v, static_cast<unsigned char>(ch), 0);
    editor.Refresh();
  }
  // Line and column are both zero-based: (1, 2) is the third column of the second line.
  std::pair<int, int> Caret(View& v) { return {v.CaretLineNumber(), v.set.caret.column}; }
};

TEST_F(ViewTest, TypingAndUndoRetraceEditsAndMoves) {
  View& v = Open("a.c", "x\n");
  ViewKeyDown(editor, v, vk::End, 0);
  // Typing after End gives xabc, with the caret at column 4.
  Type(v, "abc");
  ViewKeyDown(editor, v, vk::Home, 0);
  EXPECT_EQ(Lines(v)[0], "xabc");
  // The first 1110 takes back the Home move rather than a character: the caret returns to column 4
  // and the text stays xabc.
  RunViewCommand(editor, 1110, 0);  // the Home key
  EXPECT_EQ(Caret(v), std::make_pair(0, 4));
  // Each further 1110 takes back one typed character, newest first.
  for (const char* expected : {"xab", "xa", "x"}) {
    RunViewCommand(editor, 1110, 0);
    EXPECT_EQ(Lines(v)[0], expected);
  }
  editor.Refresh();
  EXPECT_EQ(host.status, "1:2");
}

TEST_F(ViewTest, RedoTakesBackTheUndosUntilANewAction) {
  View& v = Open("a.c", "x\ny\n");
  ViewKeyDown(editor, v, vk::End, 0);
  Type(v, "ab");
  ViewChar(editor, v, 13, 0);
  Type(v, "c");
  ViewChar(editor, v, 8, 0);  // Backspace
  // typed holds xab, an empty line and y.
  const std::vector<std::string> typed = Lines(v);
  // Five undos take back the backspace, c, the split, b and a, which restores x and y.
  for (int k = 0; k < 5; ++k) RunViewCommand(editor, 1110, 0);
  EXPECT_EQ(Lines(v), (std::vector<std::string>{"x", "y"}));
  // Five redos replay the same records in their original order.
  for (int k = 0; k < 5; ++k) RunViewCommand(editor, 1320, 0);
  EXPECT_EQ(Lines(v), typed);
  RunViewCommand(editor, 1110, 0);  // a redo is undone like any edit
  // That undo took back the replayed backspace, so c is back.
  EXPECT_EQ(Lines(v), (std::vector<std::string>{"xab", "c", "y"}));

  // This takes back c as well and leaves a redo record for it, which the typing below discards.
  RunViewCommand(editor, 1110, 0);
  Type(v, "z");  // a new action: nothing left to redo
  const std::vector<std::string> now = Lines(v);
  RunViewCommand(editor, 1320, 0);
  EXPECT_EQ(Lines(v), now);
}

TEST_F(ViewTest, EnterBackspaceAndDeleteUndoExactly) {
  editor.ctx.editorFlags = 47;  // auto-indent on
  View& v = Open("b.c", "\tif (a)\n");
  // The flag is set after opening and before the Enter below, whose auto-indent the next check
  // expects to add one tab beyond the line's own.
  v.doc->flags |= kDocCSource;
  ViewKeyDown(editor, v, vk::End, 0);
  Type(v, "\r");
  // The new line copies the tab of the line above and adds one more.
  EXPECT_EQ(Lines(v), (std::vector<std::string>{"\tif (a)", "\t\t"}));
  // One undo removes the split and its indent together.
  RunViewCommand(editor, 1110, 0);
  EXPECT_EQ(Lines(v), (std::vector<std::string>{"\tif (a)"}));

  // Delete of the last character of a line comes back as that character.
  GoToLineNumber(editor, v, 0, 6);
  ViewKeyDown(editor, v, vk::Delete, 0);
  EXPECT_EQ(Lines(v)[0], "\tif (a");
  RunViewCommand(editor, 1110, 0);
  EXPECT_EQ(Lines(v), (std::vector<std::string>{"\tif (a)"}));

  // Backspace at a line start joins; undo splits at the same place.
  View& w = Open("c.c", "one\ntwo\n");
  // This puts the caret at the start of two.
  GoToLineNumber(editor, w, 1, 0);
  // A typed \b goes through the character handler and acts as Backspace.
  Type(w, "\b");
  EXPECT_EQ(Lines(w), (std::vector<std::string>{"onetwo"}));
  RunViewCommand(editor, 1110, 0);
  EXPECT_EQ(Lines(w), (std::vector<std::string>{"one", "two"}));
}

TEST_F(ViewTest, UndoSkipsOtherWindowsRecords) {
  View& a = Open("a.c", "aaa\n");
  View& b = Open("b.c", "bbb\n");
  editor.MakeCurrent(a);
  Type(a, "1");
  editor.MakeCurrent(b);
  Type(b, "2");
  editor.MakeCurrent(a);
  // Undo in a skips past b's newer record and leaves it in place, so b keeps 2bbb.
  RunViewCommand(editor, 1110, 0);
  EXPECT_EQ(Lines(a)[0], "aaa");
  EXPECT_EQ(Lines(b)[0], "2bbb");
}

TEST_F(ViewTest, TheTwoHundredFiftyFifthRecordEmptiesTheLog) {
  View& v = Open("a.c", "x\n");
  for (int i = 0; i < 254; ++i) ViewKeyDown(editor, v, vk::Right, 0), ViewKeyDown(editor, v, vk::Left, 0);
  // Beeps at the text's edges drop their records; count only real ones.
  editor.undo.Reset();
  for (int i = 0; i < 254; ++i) Type(v, "y");
  // 254 typed characters make one record each.
  EXPECT_EQ(editor.undo.Count(), 254);
  // The 255th record does not fit, and the whole log is emptied.
  Type(v, "z");
  EXPECT_TRUE(editor.undo.Empty());
  std::string before = Lines(v)[0];
  // With the log empty, undo changes nothing.
  RunViewCommand(editor, 1110, 0);
  EXPECT_EQ(Lines(v)[0], before);
}

TEST_F(ViewTest, TypingOverASelectionCutsItToTheClipboard) {
  View& v = Open("a.c", "hello world\n");
  GoToLineNumber(editor, v, 0, 0);
  // Five steps from column 0 select hello, the whole first word.
  for (int i = 0; i < 5; ++i) RunViewCommand(editor, 1154, 0);  // Shift+Right
  Type(v, "J");
  // J replaces the selection, and what the selection held goes to the clipboard.
  EXPECT_EQ(Lines(v)[0], "J world");
  EXPECT_EQ(editor.ctx.clipboard.Text(), "hello");
}

TEST_F(ViewTest, KeywordsDirectivesAndComments) {
  // Row 0 ends in the keyword x, row 1 has a directive with spaces after the hash, and row 2 has
  // the 16-letter keyword inside the line, before the semicolon.
  View& v = Open("a.c", "int y = x\n#  define N abcdefghijklmnop\nreturn abcdefghijklmnop;\n");
  v.doc->language = reinterpret_cast<const LanguageRecord*>(&c);  // any language: colouring asks the hook
  // The comment span runs from column 0 to 6 of row 2, exactly covering return.
  v.doc->commentSpans.push_back({{v.doc->LineAt(2), 0}, {v.doc->LineAt(2), 6}});
  RecordingCanvas canvas;
  PaintView(editor, v, canvas);
  EXPECT_EQ(canvas.ColourOf("int", 0), 0x0000C0u);
  EXPECT_EQ(canvas.ColourOf("x", 0), 0x0000C0u) << "a keyword ending the line is looked up whatever its length";
  // The hash, the spaces and define are painted as a single run in the directive colour.
  EXPECT_EQ(canvas.ColourOf("#  define", 1), 0x0000C0u);
  // The name after a directive is painted as plain text.
  EXPECT_EQ(canvas.ColourOf(" N ", 1), 0x000000u);
  EXPECT_EQ(canvas.ColourOf("return", 2), 0x808080u);  // inside the comment span
  EXPECT_EQ(canvas.ColourOf("abcdefghijklmnop", 2), 0x000000u) << "16 characters inside a line: not looked up";
}

TEST_F(ViewTest, BookmarksAreListedChosenAndCleared) {
  View& v = Open("a.c", "one\ntwo\nthree\nfour\n");
  RunViewCommand(editor, 1145, 0);
  EXPECT_TRUE(host.forms.empty());  // none set: nothing to list
  for (int line : {1, 3}) {
    GoToLineNumber(editor, v, line);
    RunViewCommand(editor, 1142, 0);
  }
  GoToLineNumber(editor, v, 0);
  std::vector<std::string> listed;
  // The handler sees list control 10 with one entry per bookmark, its line number counted from
  // one, and it picks the second entry.
  host.forms.push_back([&listed](Form& f) {
    listed = f.Find(10)->items;
    f.Find(10)->selected = 1;
    return kIdOk;
  });
  RunViewCommand(editor, 1145, 0);
  EXPECT_EQ(listed, (std::vector<std::string>{"2: two", "4: four"}));
  // Choosing the second entry moves the caret to its line, 3, at column 0.
  EXPECT_EQ(Caret(v), std::make_pair(3, 0));

  host.forms.push_back([](Form&) { return kIdCancel; });
  RunViewCommand(editor, 1145, 0);  // listing keeps them
  EXPECT_TRUE(v.doc->LineAt(1)->flags & kLineBookmark);
  host.forms.push_back([](Form&) { return 3; });  // Clear all
  RunViewCommand(editor, 1145, 0);
  EXPECT_FALSE(v.doc->LineAt(1)->flags & kLineBookmark);
  EXPECT_FALSE(v.doc->LineAt(3)->flags & kLineBookmark);
}

TEST_F(ViewTest, ScrollBarOfALongDocumentAndOneRowScrolls) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "line\n";
  View& v = Open("long.c", text);
  ScrollBarState bar = VerticalBar(v);
  EXPECT_TRUE(bar.visible);
  // The bar moves in units of scale lines; with 40000 lines the expected maximum is 4001 at a
  // scale of 10.
  EXPECT_EQ(bar.maximum, 4001);
  EXPECT_EQ(bar.scale, 10);
  editor.Refresh();
  v.changed = {};  // the window took its first paint
  for (int i = 0; i < 10; ++i) ViewKeyDown(editor, v, vk::Down, 0);
  editor.Refresh();
  EXPECT_EQ(v.TopLineNumber(), 1);
  // A shift of 1 tells the window about a one-row scroll instead of a full repaint.
  EXPECT_EQ(v.changed.shift, 1);
  ScrollBarCommand(editor, v, ScrollAction::Thumb, 2000);
  editor.Refresh();
  EXPECT_EQ(v.CaretLineNumber(), 20000);
}

// What Refresh notes as changed after each action, the window consumed before it: one row for
// a typed character or a one-row scroll, the whole window for a split line or a long jump.
TEST_F(ViewTest, RefreshNotesOnlyTheRowsThatChanged) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line" + std::to_string(i) + "\n";
  View& v = Open("a.c", text);
  // Each case is one action together with the change range and row shift that Refresh must note
  // for it; a last row below the first, as in 0 and -1, means no row needs painting.
  struct Case {
    const char* action;
    std::function<void()> act;
    int first, last, shift;
  };
  // A last row of kAll means every row from first downward.
  const int all = ChangedRows::kAll;
  const Case cases[] = {
      {"typed character on row 3", [&] { GoToLineNumber(editor, v, 3); editor.Refresh(); v.changed = {};
                                          ViewChar(editor, v, 'x', 0); }, 3, 3, 0},
      {"caret within its line", [&] { ViewKeyDown(editor, v, vk::Left, 0); }, 0, -1, 0},
      {"scroll bar line down", [&] { ScrollBarCommand(editor, v, ScrollAction::LineDown); }, 9, 9, 1},
      {"scroll bar line up", [&] { ScrollBarCommand(editor, v, ScrollAction::LineUp); }, 0, 0, -1},
      {"caret down off the last row", [&] { GoToLineNumber(editor, v, 9); editor.Refresh(); v.changed = {};
                                            // From row 9, the last of the ten, Down scrolls one
                                            // row and only the new bottom row is noted.
                                            ViewKeyDown(editor, v, vk::Down, 0); }, 9, 9, 1},
      {"line split", [&] { ViewChar(editor, v, '\r', 0); }, 0, all, 0},
      {"jump far down", [&] { GoToLineNumber(editor, v, 35); }, 0, all, 0},
  };
  for (const Case& c : cases) {
    editor.Refresh();
    // Clearing the notes right after a Refresh leaves only the action's own notes to check.
    v.changed = {};
    c.act();
    editor.Refresh();
    EXPECT_EQ(v.changed.first, c.first) << c.action;
    EXPECT_EQ(v.changed.last, c.last) << c.action;
    EXPECT_EQ(v.changed.shift, c.shift) << c.action;
  }
  // The window paints just the noted row.
  v.changed = {};
  // One more line down notes only row 9.
  ScrollBarCommand(editor, v, ScrollAction::LineDown);
  editor.Refresh();
  RecordingCanvas canvas;
  // Painting just the noted range draws a single run at y 9 times 15, holding a line's text.
  PaintView(editor, v, canvas, v.changed.first, v.changed.last);
  ASSERT_EQ(canvas.runs.size(), 1u);
  EXPECT_EQ(canvas.runs[0].y, 9 * 15);
  EXPECT_EQ(canvas.runs[0].text.rfind("line", 0), 0u);
}

TEST_F(ViewTest, CaretWidthEdgeClickAndSelectionPaint) {
  // The 120-character first line is wider than the 50 columns shown, so a horizontal offset is
  // possible.
  View& v = Open("a.c", std::string(120, 'q') + "\nshort\n");
  RecordingCanvas canvas;
  PaintView(editor, v, canvas);
  EXPECT_EQ(canvas.caret.Width(), 2);  // a third of 8 pixels
  // Insert switches the typing mode, and the caret then covers the whole 8-pixel cell.
  ViewKeyDown(editor, v, vk::Insert, 0);
  PaintView(editor, v, canvas);
  EXPECT_EQ(canvas.caret.Width(), 8);

  ViewLeftDown(editor, v, 395, 5, 0);  // within 15 pixels of the right edge
  // The click scrolls 10 columns right instead of placing the caret, which stays at the start.
  EXPECT_EQ(v.horizontalOffset, 10);
  EXPECT_EQ(Caret(v), std::make_pair(0, 0));

  v.horizontalOffset = 0;
  // This drags along row 1 (y 20, with rows 15 pixels high) from column 3 to column 5 of short.
  ViewLeftDown(editor, v, 8 * 3, 20, 0);
  ViewMouseMove(editor, v, 8 * 5, 20);
  ViewLeftUp(editor, v);
  ASSERT_TRUE(v.set.HasSelection());
  PaintView(editor, v, canvas);
  ASSERT_EQ(canvas.inverted.size(), 1u);
  // Columns 3 to 5 at 8 pixels each are x 24 to 40, and row 1 spans y 15 to 30.
  EXPECT_EQ(canvas.inverted[0], (Rect{24, 15, 40, 30}));
}

TEST_F(ViewTest, CloseAsksAboutAModifiedDocument) {
  View& v = Open("a.c", "x\n");
  Type(v, "y");
  // The title is the full path in lower case, with a star while the document is modified.
  EXPECT_EQ(mdi.Title(v.window), ToLower((dir / "a.c").string()) + " *");
  host.answers = {Answer::Cancel};
  // Cancel keeps the view open and returns false.
  EXPECT_FALSE(editor.CloseView(v));
  host.answers = {Answer::No};
  // No closes without saving, and the document of the last view goes with it.
  EXPECT_TRUE(editor.CloseView(v));
  EXPECT_TRUE(editor.Views().empty());
  EXPECT_TRUE(editor.documents.All().empty());
}

// Completion takes the candidates from its hook: one is inserted at once, a few go to the pop-up
// at the caret, 25 or more to the list form, none beeps; undo takes the insertion back.
TEST_F(ViewTest, WordCompletionChoosesAndUndoes) {
  View& v = Open("a.c", "int total;\nto\np->\n");
  std::vector<std::string> candidates;
  std::string askedPrefix;
  bool askedMember = false;
  // The hook records what it was asked: the prefix before the caret and whether the caret follows
  // a member access.
  editor.completions = [&](View&, const std::string& prefix, bool member) {
    askedPrefix = prefix;
    askedMember = member;
    return candidates;
  };
  std::vector<std::string> offered;
  // This records what the pop-up is given and chooses index 1.
  editor.chooseAtCaret = [&](View&, const std::vector<std::string>& items) {
    offered = items;
    return 1;
  };
  GoToLineNumber(editor, v, 1, 2);

  candidates = {"total"};
  // A single candidate is written at once, so to becomes total.
  RunViewCommand(editor, 1280, 0);
  EXPECT_EQ(askedPrefix, "to");
  EXPECT_EQ(Lines(v)[1], "total");
  Undo(editor);
  EXPECT_EQ(Lines(v)[1], "to");
  // Undo also puts the caret back after to.
  EXPECT_EQ(Caret(v), std::make_pair(1, 2));

  candidates = {"today", "total"};
  RunViewCommand(editor, 1280, 0);
  // Two candidates go to the pop-up as given, and index 1 is total.
  EXPECT_EQ(offered, candidates);
  EXPECT_EQ(Lines(v)[1], "total");
  Undo(editor);

  candidates.clear();
  for (int i = 0; i < 25; ++i) candidates.push_back("to" + std::to_string(i));
  host.forms.push_back([](Form& f) {
    // 25 candidates reach the list form, where entry 3 is to3.
    f.Find(10)->selected = 3;
    return kIdOk;
  });
  RunViewCommand(editor, 1280, 0);
  EXPECT_EQ(Lines(v)[1], "to3");
  Undo(editor);

  candidates.clear();
  RunViewCommand(editor, 1280, 0);
  // With no candidates, the last thing shown is a beep.
  EXPECT_EQ(host.shown.back().kind, Shown::Beep);

  GoToLineNumber(editor, v, 2, 3);  // right after "->": every member, no prefix needed
  candidates = {"next"};
  RunViewCommand(editor, 1280, 0);
  EXPECT_TRUE(askedMember);
  EXPECT_EQ(askedPrefix, "");
  EXPECT_EQ(Lines(v)[2], "p->next");
}

// The context menu's language items come from the hook for clicks within the text only, with
// the word under the caret; a brace gets "Goto matching brace" first.
TEST_F(ViewTest, ContextMenuAsksTheLanguageForTheWordUnderTheCaret) {
  View& v = Open("a.c", "if (count) {\n");
  v.doc->language = reinterpret_cast<const LanguageRecord*>(&c);  // any language will do
  std::vector<std::string> words;
  editor.contextItems = [&](View&, const std::string& word) {
    words.push_back(word);
    return std::vector<ContextItem>{{"lang", 1}};
  };
  auto texts = [&](int column) {
    GoToLineNumber(editor, v, 0, column);
    std::vector<std::string> out;
    for (const ContextItem& item : ViewContextMenu(editor, v)) out.push_back(item.text);
    return out;
  };
  using Texts = std::vector<std::string>;
  // Column 6 is inside count, and Properties comes last in every case here.
  EXPECT_EQ(texts(6), (Texts{"lang", "Properties"}));
  // Column 11 is the brace.
  EXPECT_EQ(texts(11), (Texts{"Goto matching brace", "lang", "Properties"}));
  EXPECT_EQ(texts(3), (Texts{"lang", "Properties"}));
  // Past the end of the line no word is asked for, so four menus make three hook calls: count, the
  // brace, and an empty word at column 3.
  EXPECT_EQ(texts(12), (Texts{"Properties"}));  // past the end of the line
  EXPECT_EQ(words, (std::vector<std::string>{"count", "{", ""}));
}

// With SubScroll 4 a one-line scroll is drawn three times on its way, the rows a quarter of a
// line nearer their places each time; with 1 it is not drawn in steps.
TEST_F(ViewTest, SmoothScrollingDrawsTheSteps) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line" + std::to_string(i) + "\n";
  View& v = Open("a.c", text);
  std::vector<std::pair<int, int>> steps;  // where line0 and line1 stood in each step
  // Called for each intermediate paint, it records where the first two lines are drawn.
  editor.paintNow = [&](View& view) {
    RecordingCanvas canvas;
    PaintView(editor, view, canvas);
    // 999 stays when that line was not drawn in the step.
    int y0 = 999, y1 = 999;
    for (const auto& run : canvas.runs) {
      if (run.text.rfind("line0", 0) == 0) y0 = run.y;
      // The run must be exactly line1 or begin with line1 and a space, so line10 to line19 do not
      // match.
      if (run.text.rfind("line1 ", 0) == 0 || run.text == "line1") y1 = run.y;
    }
    steps.push_back({y0, y1});
  };
  editor.subScroll = 4;
  ScrollBarCommand(editor, v, ScrollAction::LineDown);
  // Each step moves a quarter of 15 pixels, truncated: 3.75, 7.5 and 11.25 put line0 at -3, -7 and
  // -11, with line1 15 pixels below each; the final position is not one of the steps.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{-3, 12}, {-7, 8}, {-11, 4}}));
  EXPECT_EQ(v.TopLineNumber(), 1);
  // After the steps, the top line is 1 and no pixel shift remains.
  EXPECT_EQ(v.pixelShift, 0);

  steps.clear();
  ScrollBarCommand(editor, v, ScrollAction::LineUp);
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{-12, 3}, {-8, 7}, {-4, 11}}));

  steps.clear();
  editor.subScroll = 1;
  ScrollBarCommand(editor, v, ScrollAction::LineDown);
  // With a value of 1 the scroll happens at once, with no intermediate paint.
  EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace mirel
