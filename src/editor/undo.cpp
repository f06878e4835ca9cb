#include "editor/undo.h"

#include <algorithm>

#include "editor/edit_primitives.h"
#include "editor/replace_undo.h"
#include "editor/editor.h"
#include "editor/view_motion.h"
#include "shell/messages.h"

namespace mirel {

namespace {

// The jump commands and the selection keys: undoing them brings the caret back.
bool RestoresPosition(int command) {
  switch (command) {
    case 1121: case 1122: case 1123: case 1137: case 1158: case 1168: case 1191:
    case 1207: case 1208: case 1209: case 1210: case 1188: case 1199:
    case 1115: case 1153: case 1154: case 1155:
      return true;
    default:
      return false;
  }
}

void GoTo(Editor& e, View& v, const UndoRecord& r) { GoToLineNumber(e, v, r.line, r.column); }

// Inserts text at the caret, line feeds as line splits without indentation.
void InsertBack(Editor& e, View& v, const std::string& text) {
  std::string piece;
  for (char c : text) {
    if (c == '\n') {
      if (!piece.empty()) InsertText(e.ctx, *v.doc, piece);
      piece.clear();
      SplitLine(e.ctx, *v.doc, 1, false);
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) InsertText(e.ctx, *v.doc, piece);
}

// The line of every entry, walking up from the last one; null when an entry does not stand on
// its replacement any more.
bool FindReplacements(Document& d, const std::string& replacement, const std::vector<ReplacedText>& entries,
                      std::vector<LineRecord*>& lines) {
  LineRecord* line = nullptr;
  int index = 0;
  for (const ReplacedText& entry : entries) {
    if (!line) {
      line = d.LineAt(entry.line);
      index = entry.line;
    }
    while (index > entry.line && line != d.First()) {
      line = line->prev;
      --index;
    }
    if (line == d.Head() || index != entry.line || entry.column > line->length ||
        line->Text().substr(static_cast<std::size_t>(entry.column)).substr(0, replacement.size()) != replacement)
      return false;
    lines.push_back(line);
  }
  return true;
}

void UndoReplacements(Editor& e, View& v, const UndoRecord& r) {
  std::string replacement;
  std::vector<ReplacedText> entries;
  std::vector<LineRecord*> lines;
  Document& d = *v.doc;
  bool valid = ReadReplaceUndo(r.saved, replacement, entries);
  // Last place first, so that the places before it keep their lines and columns.
  std::sort(entries.begin(), entries.end(), [](const ReplacedText& a, const ReplacedText& b) {
    return a.line != b.line ? a.line > b.line : a.column > b.column;
  });
  if (!valid || !FindReplacements(d, replacement, entries, lines)) {
    ErrorBox(e.ctx.host, "Undo: internal error");
    return;
  }
  PositionSet& at = d.Editing();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A line that grew moved to a new record: the caret followed it.
    LineRecord* line = i > 0 && entries[i].line == entries[i - 1].line ? at.caret.line : lines[i];
    at.anchor = {};
    at.caret = {line, entries[i].column};
    if (!replacement.empty()) DeleteForward(e.ctx, d, static_cast<int>(replacement.size()), false);
    if (!entries[i].found.empty()) InsertText(e.ctx, d, entries[i].found);
  }
  GoTo(e, v, r);
}

}  // namespace

void Undo(Editor& e) {
  View* active = e.Active();
  if (!active) return;
  active->set.anchor = {};
  active->RequestRedraw(kRedrawAll);
  if (e.undo.Empty()) return;

  if (e.undo.Last().window != active->window) {
    const UndoRecord& r = e.undo.Last();
    View* other = e.ViewOf(r.window);
    if (other && (r.kind == kUndoRightClick || (r.kind == kUndoCommand && r.code == 1158))) {
      UndoRecord taken = e.undo.Pop();
      if (e.mdi) e.mdi->Activate(other->window);
      e.MakeCurrent(*other);
      GoTo(e, *other, taken);
      return;
    }
    int index = e.undo.LastOf(active->window);
    if (index < 0) return;
    UndoRecord taken = e.undo.Take(index);
    e.undo.Record(std::move(taken));  // back on top, to be taken below
  }

  View& v = *active;
  Document& d = *v.doc;
  UndoRecord r = e.undo.Pop();
  e.ctx.overwrite = false;
  switch (r.kind) {
    case kUndoChar:
      if (r.code == 8) {
        // Backspace: the character it took comes back before the caret.
        if (r.saved == "\n") {
          GoToLineNumber(e, v, r.line - 1, r.argument);  // where the lines were joined
          SplitLine(e.ctx, d, 1, false);
        } else {
          GoToLineNumber(e, v, r.line, r.column - 1);
          InsertBack(e, v, r.saved);
        }
      } else if (r.code == 13) {
        // Enter: the line break and the indentation it added go.
        GoTo(e, v, r);
        DeleteForward(e.ctx, d, 1 + r.argument, false);
      } else if (r.code == '}' && !r.saved.empty()) {
        // The brace may have cut the line's blanks: the line comes back as it was.
        GoToLineNumber(e, v, r.line, 0);
        DeleteForward(e.ctx, d, static_cast<int>(LineText(d, v.set.caret.line).size()), false);
        InsertBack(e, v, r.saved);
        GoTo(e, v, r);
      } else {
        GoTo(e, v, r);
        DeleteForward(e.ctx, d, r.argument, false);
        // Characters the typing replaced in overwrite mode come back in the same step.
        std::string overwritten;
        while (!e.undo.Empty() && e.undo.Last().kind == kUndoOverwritten && e.undo.Last().window == v.window)
          overwritten.insert(overwritten.begin(), static_cast<char>(e.undo.Pop().code));
        InsertBack(e, v, overwritten);
        GoTo(e, v, r);
      }
      break;
    case kUndoOverwritten:
      GoTo(e, v, r);
      InsertBack(e, v, std::string(1, static_cast<char>(r.code)));
      GoTo(e, v, r);
      break;
    case kUndoKey:
      GoTo(e, v, r);
      if (r.code == 46 && !r.saved.empty()) {  // Delete: the character comes back under the caret
        InsertBack(e, v, r.saved);
        GoTo(e, v, r);
      }
      break;
    case kUndoClick:
    case kUndoRightClick:
    case kUndoScroll:
      GoTo(e, v, r);
      break;
    case kUndoCommand:
      if (r.code == 1111) {
        GoTo(e, v, r);
        InsertBack(e, v, r.saved);
      } else if (r.code == 1113 || r.code == kMacroCommand) {
        GoTo(e, v, r);
        DeleteForward(e.ctx, d, r.argument, false);
      } else if (r.code == 1280) {
        GoTo(e, v, r);
        DeleteForward(e.ctx, d, static_cast<int>(r.saved.size()), false);
      } else if (RestoresPosition(r.code)) {
        GoTo(e, v, r);
      }
      break;
    case kUndoReplace:
      UndoReplacements(e, v, r);
      break;
    case kUndoDeletion:
      GoTo(e, v, r);
      InsertBack(e, v, r.saved);
      GoTo(e, v, r);
      break;
    default:
      break;
  }
  v.RequestRedraw(kRedrawAll);
}

}  // namespace mirel
