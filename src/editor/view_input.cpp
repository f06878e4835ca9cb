/*
 * Turns keys, characters and mouse events in an editor view into caret moves, selections, edits
 * and scrolls. Most handlers call NoteUndo before acting, so each record holds the caret from
 * before the action; caret keys that do nothing drop their record again. A left press sets the
 * anchor and starts a drag, moves and a repeating timer extend it, and the release ends it.
 * Completion candidates, macros and context items come from callbacks on the editor.
 */
#include "editor/view_input.h"

#include <algorithm>
#include <cctype>

#include "editor/clipboard_commands.h"
#include "editor/edit_primitives.h"
#include "editor/view_motion.h"
#include "editor/visual_width.h"
#include "shell/catalogue.h"
#include "shell/key_bindings.h"

namespace mirel {

namespace {

constexpr int kDragTimer = 25;       // timer id and period of the drag scroll
// The width in pixels of the strips at the window's left and right edges where a click scrolls
// sideways by kEdgeColumns.
constexpr int kEdgePixels = 15;
constexpr int kEdgeColumns = 10;
constexpr int kMaxPrefix = 40;        // characters of the word completion takes
constexpr std::size_t kMenuCandidates = 25;  // from here on a list form offers them

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool AtTextStart(View& v) { return v.set.caret.line == v.doc->First() && v.set.caret.column == 0; }
bool AtTextEnd(View& v) {
  Document& d = *v.doc;
  LineRecord* l = v.set.caret.line;
  return d.Empty() || l == d.Head() || (l->next == d.Head() && v.set.caret.column >= l->length);
}

// At column 0 the caret goes to the end of the previous line. A column past the line's end is
// clamped first: column 50 on a 10-character line moves to 9.
bool MoveLeft(Editor& e, View& v) {
  if (AtTextStart(v) || v.doc->Empty()) return false;
  LineRecord* l = v.set.caret.line;
  if (l == v.doc->Head()) l = l->prev;
  else if (v.set.caret.column == 0) {
    SetCaret(e, v, l->prev, l->prev->length);
    return true;
  }
  SetCaret(e, v, l, std::min<int>(v.set.caret.column, l->length) - 1);
  return true;
}

bool MoveRight(Editor& e, View& v) {
  if (AtTextEnd(v)) return false;
  LineRecord* l = v.set.caret.line;
  if (v.set.caret.column >= l->length) SetCaret(e, v, l->next, 0);
  else SetCaret(e, v, l, v.set.caret.column + 1);
  return true;
}

void EndSelection(View& v) {
  if (v.set.HasSelection()) v.RequestRedraw(kRedrawAll);
  v.set.anchor = {};
}

// The position under a point of the window.
Position PointToPosition(Editor& e, View& v, int x, int y) {
  Document& d = *v.doc;
  if (d.Empty()) return {d.Head(), 0};
  // The line is the top line plus the row, clamped to the last line. The x offset is rounded to
  // the nearest character boundary: with margin 0 and width 8, x 13 gives (13 + 4) / 8 = 2, plus
  // the horizontal offset. ColumnAtVisual then applies tabs.
  int row = std::max(0, y / v.metrics.lineHeight);
  int number = std::min(v.TopLineNumber() + row, d.lineCount - 1);
  LineRecord* line = d.LineAt(number);
  int visual = (x - v.metrics.leftMargin + v.metrics.charWidth / 2) / v.metrics.charWidth + v.horizontalOffset;
  return {line, ColumnAtVisual(line->Text(), std::max(0, visual), e.ctx.TabSize())};
}

void TypeText(Editor& e, View& v, const std::string& text) {
  Document& d = *v.doc;
  for (char c : text) {
    if (c == '\n') SplitLine(e.ctx, d, 1, true);
    else InsertChar(e.ctx, d, static_cast<unsigned char>(c), 1);
  }
}

void RunMacro(Editor& e, View& v, char letter) {
  std::string text;
  int position = 0;
  // macroFor fills in the text and a caret position within it; without the callback or a macro for
  // the letter, nothing happens.
  if (!e.macroFor || !e.macroFor(letter, text, position)) return;
  if (RefusedReadOnly(e.ctx, *v.doc)) return;
  const int line = v.CaretLineNumber(), column = v.set.caret.column;
  TypeText(e, v, text);
  int typed = static_cast<int>(text.size());
  // One record covers the whole macro, with the character count and the caret taken before typing.
  // NoteUndo is not used because it would take the caret after typing.
  e.undo.Record({v.window, kUndoCommand, kMacroCommand, typed, line, column, {}});
  // The caret goes back to where the macro started, then forward by its position.
  GoToLineNumber(e, v, line, column);
  for (int i = 0; i < position && MoveRight(e, v); ++i) {
  }
}

}  // namespace

// Takes the view's current caret line number and column, so it must be called before the action
// moves the caret.
void NoteUndo(Editor& editor, View& view, int kind, int code, int argument, std::string saved) {
  editor.undo.Record({view.window, kind, code, argument, view.CaretLineNumber(),
                      view.set.caret.column, std::move(saved)});
}

bool ViewKeyDown(Editor& e, View& v, int key, int modifiers) {
  Document& d = *v.doc;
  auto caretKey = [&](bool moved) {
    // A caret key that could not move drops its record and beeps, so no-op moves stay out of the
    // undo log.
    if (!moved) {
      e.undo.DropLast();
      e.ctx.host.Beep();
    }
    return true;
  };
  switch (key) {
    case vk::Escape:
      CompleteWord(e, v);
      return true;
    case vk::PageUp:
    case vk::PageDown:
      NoteUndo(e, v, kUndoKey, key);
      ScrollPage(e, v, key == vk::PageUp ? -1 : 1);
      return true;
    case vk::End: {
      NoteUndo(e, v, kUndoKey, key);
      LineRecord* l = v.set.caret.line;
      bool moved = l != d.Head() && v.set.caret.column < l->length;
      if (moved) SetCaret(e, v, l, l->length);
      return caretKey(moved);
    }
    case vk::Home: {
      NoteUndo(e, v, kUndoKey, key);
      std::string_view text = LineText(d, v.set.caret.line);
      int first = 0;
      while (first < static_cast<int>(text.size()) && static_cast<unsigned char>(text[first]) <= ' ') ++first;
      int target = v.set.caret.column > first ? first : 0;
      if (v.set.caret.column != target) SetCaret(e, v, v.set.caret.line, target);
      return true;
    }
    case vk::Left:
      NoteUndo(e, v, kUndoKey, key);
      if (v.set.HasSelection()) {
        SetCaret(e, v, v.set.anchor.line, v.set.anchor.column);
        EndSelection(v);
        return true;
      }
      return caretKey(MoveLeft(e, v));
    case vk::Right:
      NoteUndo(e, v, kUndoKey, key);
      return caretKey(MoveRight(e, v));
    case vk::Up:
    case vk::Down:
      NoteUndo(e, v, kUndoKey, key);
      // Ctrl with Up or Down scrolls the window by a line instead of moving the caret.
      if (modifiers & kModCtrl) {
        ScrollLines(e, v, key == vk::Up ? 1 : -1);
        return true;
      }
      return caretKey(MoveCaretLines(e, v, key == vk::Up ? -1 : 1));
    case vk::Insert:
      v.flags ^= kViewOverwrite;
      return true;
    case vk::Delete: {
      if (d.Has(kDocReadOnly)) return true;
      if (v.set.HasSelection()) {
        NoteUndo(e, v, kUndoCommand, 1111, 1, SelectedText(d, v.set));
        CutSelection(e.ctx, d);
        return true;
      }
      if (AtTextEnd(v)) {
        e.ctx.host.Beep();
        return true;
      }
      LineRecord* l = v.set.caret.line;
      // The record keeps the deleted character, or a line feed when the caret is at or past the
      // line's end and Delete joins the next line.
      std::string saved = v.set.caret.column >= l->length ? "\n" : std::string(1, l->Chars()[v.set.caret.column]);
      NoteUndo(e, v, kUndoKey, key, 1, saved);
      DeleteForward(e.ctx, d, 1, false);
      return true;
    }
    default:
      return false;
  }
}

void ViewChar(Editor& e, View& v, int ch, int modifiers) {
  Document& d = *v.doc;
  e.ctx.overwrite = v.Overwrite();
  if ((modifiers & kModCtrl) && std::isalpha(ch)) {
    RunMacro(e, v, static_cast<char>(ch));
    return;
  }
  if (v.set.HasSelection()) {
    if (ch == 27) {
      EndSelection(v);
      return;
    }
    // A typed character replaces the selection, and the cut is recorded first. Backspace only
    // removes a non-empty selection and deletes nothing more.
    if (!(modifiers & kModCtrl) && !d.Has(kDocReadOnly)) {
      std::string text = SelectedText(d, v.set);
      bool empty = text.empty();
      if (!empty) NoteUndo(e, v, kUndoCommand, 1111, 1, text);
      CutSelection(e.ctx, d);
      if (!empty && ch == 8) return;
    }
    EndSelection(v);
  }
  const bool readOnly = d.Has(kDocReadOnly);
  switch (ch) {
    case 27:
      return;
    case 13:
      // In a read-only document, Enter, Tab, Backspace and space only move the caret.
      if (readOnly) {
        MoveCaretLines(e, v, 1);
        return;
      }
      NoteUndo(e, v, kUndoChar, 13);
      SplitLine(e.ctx, d, 1, true);
      // What Enter put before the text moved down: its indentation, taken back by undo.
      e.undo.Last().argument = v.set.caret.column;
      return;
    case 9:
      if (readOnly) {
        MoveRight(e, v);
        return;
      }
      NoteUndo(e, v, kUndoChar, 9);
      InsertChar(e.ctx, d, '\t', 1);
      return;
    case 8: {
      if (readOnly) {
        MoveLeft(e, v);
        return;
      }
      if (AtTextStart(v) || d.Empty()) {
        e.ctx.host.Beep();
        return;
      }
      LineRecord* l = v.set.caret.line;
      // The record keeps the character before the caret, or a line feed when the caret is at
      // column 0 and Backspace joins the previous line.
      std::string saved = (l == d.Head() || v.set.caret.column == 0)
                              ? "\n"
                              : std::string(1, l->Chars()[std::min<int>(v.set.caret.column, l->length) - 1]);
      // A joined line break keeps where the lines met, so undo can split them there again.
      int joinedAt = saved == "\n" && l != d.First() ? (l == d.Head() ? d.Last() : l->prev)->length : 1;
      // For a join, the argument is the previous line's length, where undo splits again: with
      // "abc" above and the caret at column 0 below it is 3. Otherwise it is 1.
      NoteUndo(e, v, kUndoChar, 8, joinedAt, saved);
      // Backspace is done as a move left followed by a forward delete.
      MoveLeft(e, v);
      DeleteForward(e.ctx, d, 1, false);
      return;
    }
    default:
      break;
  }
  if (ch == ' ' && readOnly) {
    MoveRight(e, v);
    return;
  }
  if (ch < 32 || ch > 255) return;
  std::string before(LineText(d, v.set.caret.line));
  // For a closing brace the record keeps the whole line as it was before the brace went in; other
  // characters keep nothing.
  NoteUndo(e, v, kUndoChar, ch, 1, ch == '}' ? before : std::string());
  InsertChar(e.ctx, d, ch, 1);
}

// Right skips the rest of the word and the non-word characters after it; left skips back over
// non-word characters and then a word. Example: on "foo  bar", right from 0 goes to 5 and left
// from 8 goes to 5. At a line end or column 0 the caret crosses to the neighbouring line.
void MoveWord(Editor& e, View& v, bool right) {
  Document& d = *v.doc;
  if (d.Empty()) return;
  LineRecord* l = v.set.caret.line == d.Head() ? d.Last() : v.set.caret.line;
  int c = std::min<int>(v.set.caret.column, l->length);
  if (right) {
    std::string_view t = l->Text();
    int n = static_cast<int>(t.size());
    if (c >= n) {
      // The end of the line: the first word character of the next line.
      if (l->next == d.Head()) return;
      l = l->next;
      t = l->Text();
      c = 0;
      while (c < static_cast<int>(t.size()) && !IsWordChar(t[c])) ++c;
    } else {
      while (c < n && IsWordChar(t[c])) ++c;
      char run = c < n ? t[c] : 0;
      while (c < n && !IsWordChar(t[c]) && t[c] == run) ++c;
      while (c < n && !IsWordChar(t[c])) ++c;
    }
  } else {
    if (c == 0) {
      if (l->prev == d.Head()) return;
      l = l->prev;
      c = l->length;
    }
    std::string_view t = l->Text();
    while (c > 0 && !IsWordChar(t[c - 1])) --c;
    while (c > 0 && IsWordChar(t[c - 1])) --c;
  }
  SetCaret(e, v, l, c);
}

std::string WordAtCaret(View& v) {
  std::string_view t = LineText(*v.doc, v.set.caret.line);
  int c = std::min<int>(v.set.caret.column, static_cast<int>(t.size()));
  int begin = c, end = c;
  while (begin > 0 && IsWordChar(t[begin - 1])) --begin;
  while (end < static_cast<int>(t.size()) && IsWordChar(t[end])) ++end;
  return std::string(t.substr(begin, end - begin));
}

void CompleteWord(Editor& e, View& v) {
  std::string_view t = LineText(*v.doc, v.set.caret.line);
  int c = std::min<int>(v.set.caret.column, static_cast<int>(t.size()));
  int begin = c;
  while (begin > 0 && c - begin < kMaxPrefix && IsWordChar(t[begin - 1])) --begin;
  std::string prefix(t.substr(begin, c - begin));
  const bool member = (begin >= 1 && t[begin - 1] == '.') || (begin >= 2 && t.substr(begin - 2, 2) == "->");
  // Right after "." or "->" every member is a candidate; elsewhere a prefix is needed.
  if ((prefix.empty() && !member) || !e.completions) return;
  std::vector<std::string> candidates = e.completions(v, prefix, member);
  if (candidates.empty()) {
    e.ctx.host.Beep();
    return;
  }
  int chosen = 0;
  // One candidate is taken at once. From two up to 24, the chooseAtCaret callback picks when it is
  // set; otherwise the list form does.
  if (candidates.size() > 1 && candidates.size() < kMenuCandidates && e.chooseAtCaret) {
    chosen = e.chooseAtCaret(v, candidates);
  } else if (candidates.size() > 1) {
    Form f;
    f.title = "Complete";
    f.Add({.id = 10, .kind = FormControl::List, .items = candidates, .selected = 0});
    f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
    f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
    f.onDoubleClick = [](Form& form, int) { form.Press(kIdOk); };
    chosen = e.ctx.host.RunForm(f) == kIdOk ? f.Find(10)->selected : -1;
  }
  if (chosen < 0 || chosen >= static_cast<int>(candidates.size())) return;
  const std::string& word = candidates[static_cast<std::size_t>(chosen)];
  // Only a candidate longer than the prefix and starting with it is used, and only its remaining
  // part is inserted: prefix "pri" with "printf" inserts "ntf".
  if (word.size() <= prefix.size() || word.compare(0, prefix.size(), prefix) != 0) return;
  std::string insert = word.substr(prefix.size());
  NoteUndo(e, v, kUndoCommand, 1280, 1, insert);
  InsertText(e.ctx, *v.doc, insert);
}

void ViewLeftDown(Editor& e, View& v, int x, int y, int modifiers) {
  Document& d = *v.doc;
  // A click in the right strip scrolls only when the caret line reaches beyond the visible
  // columns, and it never moves the caret.
  if (x >= v.clientWidth - kEdgePixels) {
    int longest = 0;
    std::string_view t = LineText(d, v.set.caret.line);
    longest = VisualColumn(t, static_cast<int>(t.size()), e.ctx.TabSize());
    if (longest > v.horizontalOffset + v.metrics.columns) {
      v.horizontalOffset += kEdgeColumns;
      v.RequestRedraw(kRedrawAll);
    }
    return;
  }
  if (x < v.metrics.leftMargin + kEdgePixels && v.horizontalOffset > 0) {
    v.horizontalOffset = std::max(0, v.horizontalOffset - kEdgeColumns);
    v.RequestRedraw(kRedrawAll);
    return;
  }
  NoteUndo(e, v, kUndoClick, 0);
  Position old = v.set.caret;
  Position at = PointToPosition(e, v, x, y);
  // Shift extends a selection from the old caret; a plain click starts a drag anchored at the
  // clicked position.
  if (modifiers & kModShift) {
    if (!v.set.HasSelection()) v.set.anchor = old;
  } else {
    EndSelection(v);
  }
  SetCaret(e, v, at.line, at.column);
  if (!(modifiers & kModShift)) {
    v.set.anchor = v.set.caret;
    v.dragging = true;
  }
  v.RequestRedraw(kRedrawAll);
}

void ViewMouseMove(Editor& e, View& v, int x, int y) {
  if (!v.dragging) return;
  v.dragY = y;
  bool outside = y < 0 || y >= v.clientHeight;
  // Outside the window, the view scrolls and the caret moves one line toward the pointer. A timer
  // then repeats this with the last pointer y, so scrolling goes on while the pointer rests
  // outside.
  if (outside) {
    ScrollLines(e, v, y < 0 ? -1 : 1);
    MoveCaretLines(e, v, y < 0 ? -1 : 1);
    View* view = &v;
    e.ctx.host.StartTimer(kDragTimer, kDragTimer, [&e, view] {
      if (!view->dragging) return;
      ViewMouseMove(e, *view, 0, view->dragY);
      e.Refresh();
    });
  } else {
    e.ctx.host.StopTimer(kDragTimer);
    Position at = PointToPosition(e, v, x, y);
    SetCaret(e, v, at.line, at.column);
  }
  v.RequestRedraw(kRedrawAll);
}

void ViewLeftUp(Editor& e, View& v) {
  if (!v.dragging) return;
  v.dragging = false;
  e.ctx.host.StopTimer(kDragTimer);
  // A click without movement leaves the anchor equal to the caret, and it is cleared so no empty
  // selection remains.
  if (v.set.anchor.line == v.set.caret.line && v.set.anchor.column == v.set.caret.column) v.set.anchor = {};
}

// Selects the word under the point and ends any drag; between words nothing is selected.
void ViewDoubleClick(Editor& e, View& v, int x, int y) {
  Position at = PointToPosition(e, v, x, y);
  std::string_view t = LineText(*v.doc, at.line);
  int begin = std::min<int>(at.column, static_cast<int>(t.size())), end = begin;
  while (begin > 0 && IsWordChar(t[begin - 1])) --begin;
  while (end < static_cast<int>(t.size()) && IsWordChar(t[end])) ++end;
  v.dragging = false;
  if (begin == end) return;
  v.set.anchor = {at.line, begin};
  SetCaret(e, v, at.line, end);
  v.RequestRedraw(kRedrawAll);
}

void ViewRightDown(Editor& e, View& v, int x, int y) {
  NoteUndo(e, v, kUndoRightClick, 0);
  Position at = PointToPosition(e, v, x, y);
  EndSelection(v);
  SetCaret(e, v, at.line, at.column);
}

std::vector<ContextItem> ViewContextMenu(Editor& e, View& v) {
  std::vector<ContextItem> items;
  Document& d = *v.doc;
  std::string_view t = LineText(d, v.set.caret.line);
  const int c = v.set.caret.column;
  // These items appear only when the document has a language and the caret is on a character. A
  // brace adds brace matching, and the brace or word is passed to the contextItems callback.
  if (d.language && c < static_cast<int>(t.size())) {
    std::string word;
    if (t[c] == '{' || t[c] == '}') {
      items.push_back({Text(4512), 1116});
      word = std::string(1, t[c]);
    } else if (IsWordChar(t[c])) {
      int begin = c, end = c;
      while (begin > 0 && IsWordChar(t[begin - 1])) --begin;
      while (end < static_cast<int>(t.size()) && IsWordChar(t[end])) ++end;
      word = std::string(t.substr(begin, end - begin));
    }
    if (e.contextItems)
      for (auto& item : e.contextItems(v, word)) items.push_back(std::move(item));
  }
  items.push_back({Text(4511), 1118});
  if (e.debugSession) {
    items.push_back({Text(4560), 300});
    items.push_back({Text(4561), 330});
    items.push_back({Text(4562), 3004});
    items.push_back({Text(4563), 3009});
  }
  return items;
}

// A wheel scroll is recorded like other view moves before the lines scroll.
void ViewWheel(Editor& e, View& v, int lines) {
  NoteUndo(e, v, kUndoScroll, 0);
  ScrollLines(e, v, lines);
}

}  // namespace mirel
