/*
 * Carries out the view commands by numeric id on the active view. RunViewCommand dispatches each
 * id to caret, selection, bookmark, brace, scrolling, clipboard, completion or undo helpers. Many
 * first record an undo entry, which keeps the caret from before the move, and drop it again when
 * the action does nothing. Commands that extend a selection go through Extend, which fixes the
 * anchor at the old caret before moving. ViewCommandIds lists the ids the switch handles.
 */
#include "editor/view_commands.h"

#include <algorithm>

#include "editor/clipboard_commands.h"
#include "editor/editor.h"
#include "editor/undo.h"
#include "editor/view_input.h"
#include "editor/view_motion.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

// Starts a selection at the caret when there is none, then moves the caret.
template <class Move>
void Extend(View& v, Move move) {
  // The anchor is set only when there is no selection, so repeated extending keeps the original
  // start.
  if (!v.set.HasSelection()) v.set.anchor = v.set.caret;
  move();
  v.RequestRedraw(kRedrawAll);
}

void Cancel(View& v) {
  v.set.anchor = {};
  v.RequestRedraw(kRedrawAll);
}

// Moves the caret one character, crossing line breaks. Returns false without moving at either end
// of the text, on an empty document or on the head record.
bool Step(Editor& e, View& v, bool right) {
  Document& d = *v.doc;
  LineRecord* l = v.set.caret.line;
  if (d.Empty() || l == d.Head()) return false;
  if (right) {
    if (v.set.caret.column < l->length) SetCaret(e, v, l, v.set.caret.column + 1);
    else if (l->next != d.Head()) SetCaret(e, v, l->next, 0);
    else return false;
  } else {
    if (v.set.caret.column > 0) SetCaret(e, v, l, v.set.caret.column - 1);
    else if (l->prev != d.Head()) SetCaret(e, v, l->prev, l->prev->length);
    else return false;
  }
  return true;
}

// F11: the brace that matches the one at the caret, or the #endif of an #if line.
void MatchBrace(Editor& e, View& v) {
  Document& d = *v.doc;
  LineRecord* l = v.set.caret.line;
  if (l == d.Head()) return;
  std::string_view t = l->Text();
  std::size_t first = t.find_first_not_of(" \t");
  // An #if line also matches #ifdef and #ifndef by prefix. Nested #if lines are counted against
  // #endif lines, and the caret line itself is depth 1.
  if (first != std::string_view::npos && t.substr(first).rfind("#if", 0) == 0) {
    int depth = 0;
    for (LineRecord* x = l; x != d.Head(); x = x->next) {
      std::string_view s = x->Text();
      std::size_t p = s.find_first_not_of(" \t");
      if (p == std::string_view::npos || s[p] != '#') continue;
      std::string_view w = s.substr(p + 1);
      w.remove_prefix(std::min(w.find_first_not_of(" \t"), w.size()));
      if (w.rfind("if", 0) == 0) ++depth;
      else if (w.rfind("endif", 0) == 0 && --depth == 0) {
        SetCaret(e, v, x, static_cast<int>(p));
        return;
      }
    }
    e.ctx.host.Beep();
    return;
  }
  // Otherwise the caret must sit on a brace, or the host beeps and nothing moves.
  int c = v.set.caret.column;
  if (c >= static_cast<int>(t.size()) || (t[c] != '{' && t[c] != '}')) {
    e.ctx.host.Beep();
    return;
  }
  const bool forward = t[c] == '{';
  // The brace at the caret makes depth 1 in its own direction, and the match is where depth
  // returns to 0. Example: on "{ a { b } }" with the caret at 0, depth is 2 at column 4, 1 at 8
  // and 0 at 10, which gets the caret.
  int depth = 0;
  LineRecord* x = l;
  int i = c;
  while (x != d.Head()) {
    std::string_view s = x->Text();
    for (; i >= 0 && i < static_cast<int>(s.size()); i += forward ? 1 : -1) {
      if (s[i] == '{') depth += forward ? 1 : -1;
      if (s[i] == '}') depth += forward ? -1 : 1;
      if (depth == 0) {
        SetCaret(e, v, x, i);
        return;
      }
    }
    x = forward ? x->next : x->prev;
    if (x != d.Head()) i = forward ? 0 : x->length - 1;
  }
  e.ctx.host.Beep();
}

void GoToBookmark(Editor& e, View& v, bool afterCaret) {
  Document& d = *v.doc;
  if (d.Empty()) return;
  // The first pass starts after the caret line, or at the first line. The second pass wraps from
  // the first line up to that start, so each line is tried once.
  LineRecord* start = afterCaret && v.set.caret.line != d.Head() ? v.set.caret.line->next : d.First();
  for (int pass = 0; pass < 2; ++pass) {
    for (LineRecord* l = pass == 0 ? start : d.First(); l != d.Head(); l = l->next) {
      if (pass == 1 && l == start) break;
      if (l->flags & kLineBookmark) {
        SetCaret(e, v, l, 0);
        return;
      }
    }
  }
  e.ctx.host.Beep();
}

// The bookmarks of the document, one line each; the chosen one gets the caret, and "Clear all"
// removes them.
void ListBookmarks(Editor& e, View& v) {
  Document& d = *v.doc;
  constexpr int kList = 10, kClear = 3;
  std::vector<LineRecord*> marked;
  // Each item shows the 1-based line number and at most 80 characters of the line. The marked list
  // is in the same order, so a list index picks its line.
  FormControl list{.id = kList, .kind = FormControl::List, .text = "Bookmarks"};
  int number = 1;
  for (LineRecord* l = d.First(); l != d.Head(); l = l->next, ++number) {
    if (!(l->flags & kLineBookmark)) continue;
    marked.push_back(l);
    list.items.push_back(std::to_string(number) + ": " + std::string(l->Text().substr(0, 80)));
  }
  if (marked.empty()) {
    e.ctx.host.SetStatus("No bookmarks set");
    e.ctx.host.Beep();
    return;
  }
  list.selected = 0;
  Form f;
  f.title = "Bookmarks";
  f.Add(list);
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "Goto"});
  f.Add({.id = kClear, .kind = FormControl::Button, .text = "Clear all"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  const int pressed = e.ctx.host.RunForm(f);
  if (pressed == kClear) {
    for (LineRecord* l : marked) l->flags &= static_cast<std::uint8_t>(~kLineBookmark);
    v.RequestRedraw(kRedrawAll);
    return;
  }
  const int chosen = f.Find(kList)->selected;
  if (pressed == kIdOk && chosen >= 0 && chosen < static_cast<int>(marked.size()))
    SetCaret(e, v, marked[static_cast<std::size_t>(chosen)], 0);
}

bool AskLineNumber(Editor& e, View& v) {
  Form f;
  f.title = "Line";
  f.Add({.id = 10, .kind = FormControl::Label, .text = "Line number"});
  f.Add({.id = 11, .kind = FormControl::Edit, .value = std::to_string(v.CaretLineNumber() + 1), .maxLength = 9});
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  if (e.ctx.host.RunForm(f) != kIdOk) return false;
  long line = std::strtol(f.Value(11).c_str(), nullptr, 10);
  // Text that is not a number reads as 0, and like a negative number it cancels the jump.
  if (line <= 0) return false;
  Cancel(v);
  GoToLineNumber(e, v, static_cast<int>(line - 1));
  return true;
}

}  // namespace

const std::vector<int>& ViewCommandIds() {
  static const std::vector<int> ids = {1110, 1111, 1112, 1113, 1115, 1116, 1121, 1122, 1123, 1142,
                                       1143, 1144, 1145, 1153, 1154, 1155, 1163, 1164, 1165, 1166,
                                       1170, 1171, 1172, 1186, 1188, 1191, 1199, 1209, 1210, 1211,
                                       1212, 1220, 1272, 1280, 1320, 1321, 1322};
  return ids;
}

bool RunViewCommand(Editor& e, int command, long argument) {
  View* active = e.Active();
  if (!active) return false;
  View& v = *active;
  Document& d = *v.doc;
  auto note = [&] { NoteUndo(e, v, kUndoCommand, command); };
  switch (command) {
    case 1110: Undo(e); break;
    case 1320: Redo(e); break;
    case 1111: {
      std::string text = SelectedText(d, v.set);
      if (!text.empty() && !d.Has(kDocReadOnly)) {
        // The caret ends at the selection's start: that is where the text comes back.
        CutSelection(e.ctx, d);
        // Argument 1 and the cut text let undo put the text back; an empty or read-only cut
        // records nothing.
        NoteUndo(e, v, kUndoCommand, 1111, 1, text);
      } else {
        CutSelection(e.ctx, d);
      }
      break;
    }
    case 1112: CopySelection(e.ctx, d); break;
    case 1113: {
      // A paste over a selection makes two records: the cut, then the paste.
      if (v.set.HasSelection() && !d.Has(kDocReadOnly)) {
        std::string text = SelectedText(d, v.set);
        CutSelection(e.ctx, d);
        if (!text.empty()) NoteUndo(e, v, kUndoCommand, 1111, 1, text);
      }
      note();
      int pasted = Paste(e.ctx, d);
      // The paste record keeps how much was pasted; a paste that inserted nothing leaves no
      // record.
      if (pasted > 0) e.undo.Last().argument = pasted;
      else e.undo.DropLast();
      break;
    }
    case 1115: note(); Extend(v, [&] { MoveCaretLines(e, v, 1); }); break;
    case 1153: note(); Extend(v, [&] { MoveCaretLines(e, v, -1); }); break;
    case 1154: note(); Extend(v, [&] { Step(e, v, true); }); break;
    case 1155: note(); Extend(v, [&] { Step(e, v, false); }); break;
    case 1165: Extend(v, [&] { MoveWord(e, v, true); }); break;
    case 1272: Extend(v, [&] { MoveWord(e, v, false); }); break;
    case 1163: Cancel(v); MoveWord(e, v, true); break;
    case 1164: Cancel(v); MoveWord(e, v, false); break;
    case 1188: note(); Extend(v, [&] { SetCaret(e, v, v.set.caret.line, 1 << 20); }); break;
    case 1199: note(); Extend(v, [&] { SetCaret(e, v, v.set.caret.line, 0); }); break;
    case 1171: Extend(v, [&] { GoToLineNumber(e, v, 0); }); break;
    // The anchor is set even over an existing selection, so the selection runs from the current
    // caret to the end of the last line.
    case 1172: v.set.anchor = v.set.caret; GoToLineNumber(e, v, d.lineCount - 1, 1 << 20); v.RequestRedraw(kRedrawAll); break;
    case 1211: Extend(v, [&] { ScrollPage(e, v, -1); }); break;
    case 1212: Extend(v, [&] { ScrollPage(e, v, 1); }); break;
    case 1121: note(); Cancel(v); GoToLineNumber(e, v, 0); break;
    case 1122: note(); Cancel(v); GoToLineNumber(e, v, d.lineCount - 1); break;
    // The record made beforehand is dropped when the line dialog is cancelled or gets no valid
    // number.
    case 1123: note(); if (!AskLineNumber(e, v)) e.undo.DropLast(); break;
    case 1186: Cancel(v); GoToLineNumber(e, v, static_cast<int>(argument) - 1); break;
    case 1166: ScrollLines(e, v, -1); break;
    case 1170: v.set.anchor = v.set.caret; v.RequestRedraw(kRedrawAll); break;
    case 1321:  // Select all: from the first character to the end of the last line
      if (d.Empty()) break;
      v.set.anchor = {d.First(), 0};
      v.set.caret = {d.Last(), d.Last()->length};
      v.RequestRedraw(kRedrawAll);
      break;
    case 1191: {
      note();
      int top = std::max(0, v.CaretLineNumber() - v.metrics.rows / 2);
      if (!d.Empty()) v.set.top = {d.LineAt(top), 0};
      v.RequestRedraw(kRedrawAll);
      break;
    }
    case 1116: MatchBrace(e, v); break;
    case 1142:
      if (v.set.caret.line != d.Head()) v.set.caret.line->flags ^= kLineBookmark;
      v.RequestRedraw(kRedrawLine);
      break;
    case 1143: GoToBookmark(e, v, false); break;
    case 1144: GoToBookmark(e, v, true); break;
    case 1145: ListBookmarks(e, v); break;
    case 1209:
    case 1210: {
      // The editor's nextFunction callback does the lookup, with true for 1209. Without a callback
      // or a found line the host beeps and no undo record is made.
      int line = e.nextFunction ? e.nextFunction(d, v.CaretLineNumber(), command == 1209) : -1;
      if (line < 0) {
        e.ctx.host.Beep();
        break;
      }
      note();
      Cancel(v);
      GoToLineNumber(e, v, line);
      break;
    }
    case 1220:
      if (d.language) {
        v.levelDisplay = !v.levelDisplay;
        // Metrics are recomputed because the margin depends on the level display; only documents
        // with a language can turn it on.
        e.ComputeMetrics(v);
        v.RequestRedraw(kRedrawAll);
      }
      break;
    case 1322:  // line numbers on or off, in every window
      e.lineNumbers = !e.lineNumbers;
      for (const auto& view : e.Views()) {
        e.ComputeMetrics(*view);
        view->RequestRedraw(kRedrawAll);
      }
      break;
    case 1280: CompleteWord(e, v); break;
    default: return false;
  }
  return true;
}

}  // namespace mirel
