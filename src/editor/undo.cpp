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

// The count characters from a place on, line breaks as line feeds (each counts one).
std::string TextAhead(Document& d, Position at, int count) {
  std::string text;
  LineRecord* line = at.line;
  int column = at.column;
  while (count > 0 && line != d.Head()) {
    const int take = std::min(count, line->length - column);
    text.append(line->Chars() + column, static_cast<std::size_t>(std::max(take, 0)));
    count -= std::max(take, 0);
    if (count > 0 && line->next != d.Head()) {
      text += '\n';
      --count;
    } else if (count > 0) {
      break;
    }
    line = line->next;
    column = 0;
  }
  return text;
}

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

// Undo and redo record and move records without forgetting what can be redone.
struct KeepRedo {
  explicit KeepRedo(UndoLog& log) : log(log), was(log.keepRedo) { log.keepRedo = true; }
  ~KeepRedo() { log.keepRedo = was; }
  UndoLog& log;
  bool was;
};

// One undo at work: its changes of the text are noted for Redo as they are made.
struct UndoRun {
  Editor& e;
  View& v;
  RedoStep step;

  TextChange& Note() {
    const Position& caret = v.doc->Editing().caret;
    step.changes.push_back({v.doc->LineNumber(caret.line), caret.column, {}, {}});
    return step.changes.back();
  }
  void Delete(int count) {
    Note().removed = TextAhead(*v.doc, v.doc->Editing().caret, count);
    DeleteForward(e.ctx, *v.doc, count, false);
  }
  void Insert(const std::string& text) {
    if (text.empty()) return;
    Note().inserted = text;
    InsertBack(e, v, text);
  }
};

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

void UndoReplacements(UndoRun& run, const UndoRecord& r) {
  Editor& e = run.e;
  View& v = run.v;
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
    if (!replacement.empty()) run.Delete(static_cast<int>(replacement.size()));
    run.Insert(entries[i].found);
  }
  GoTo(e, v, r);
}

}  // namespace

void Undo(Editor& e) {
  KeepRedo keep(e.undo);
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
  UndoRun run{e, v, {v.window, {}}};
  e.ctx.overwrite = false;
  switch (r.kind) {
    case kUndoChar:
      if (r.code == 8) {
        // Backspace: the character it took comes back before the caret.
        if (r.saved == "\n") {
          GoToLineNumber(e, v, r.line - 1, r.argument);  // where the lines were joined
          run.Insert("\n");
        } else {
          GoToLineNumber(e, v, r.line, r.column - 1);
          run.Insert(r.saved);
        }
      } else if (r.code == 13) {
        // Enter: the line break and the indentation it added go.
        GoTo(e, v, r);
        run.Delete(1 + r.argument);
      } else if (r.code == '}' && !r.saved.empty()) {
        // The brace may have cut the line's blanks: the line comes back as it was.
        GoToLineNumber(e, v, r.line, 0);
        run.Delete(static_cast<int>(LineText(d, v.set.caret.line).size()));
        run.Insert(r.saved);
        GoTo(e, v, r);
      } else {
        GoTo(e, v, r);
        run.Delete(r.argument);
        // Characters the typing replaced in overwrite mode come back in the same step.
        std::string overwritten;
        while (!e.undo.Empty() && e.undo.Last().kind == kUndoOverwritten && e.undo.Last().window == v.window)
          overwritten.insert(overwritten.begin(), static_cast<char>(e.undo.Pop().code));
        run.Insert(overwritten);
        GoTo(e, v, r);
      }
      break;
    case kUndoOverwritten:
      GoTo(e, v, r);
      run.Insert(std::string(1, static_cast<char>(r.code)));
      GoTo(e, v, r);
      break;
    case kUndoKey:
      GoTo(e, v, r);
      if (r.code == 46 && !r.saved.empty()) {  // Delete: the character comes back under the caret
        run.Insert(r.saved);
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
        run.Insert(r.saved);
      } else if (r.code == 1113 || r.code == kMacroCommand) {
        GoTo(e, v, r);
        run.Delete(r.argument);
      } else if (r.code == 1280) {
        GoTo(e, v, r);
        run.Delete(static_cast<int>(r.saved.size()));
      } else if (RestoresPosition(r.code)) {
        GoTo(e, v, r);
      }
      break;
    case kUndoReplace:
      UndoReplacements(run, r);
      break;
    case kUndoDeletion:
      GoTo(e, v, r);
      run.Insert(r.saved);
      GoTo(e, v, r);
      break;
    default:
      break;
  }
  v.RequestRedraw(kRedrawAll);
  if (!run.step.changes.empty()) e.undo.redo.push_back(std::move(run.step));
}

void Redo(Editor& e) {
  View* v = e.Active();
  if (!v || e.undo.redo.empty() || e.undo.redo.back().window != v->window) {
    e.ctx.host.Beep();
    return;
  }
  RedoStep step = std::move(e.undo.redo.back());
  e.undo.redo.pop_back();
  Document& d = *v->doc;
  v->set.anchor = {};
  e.ctx.overwrite = false;
  // Each change taken back, the last one first; the undo log learns how to undo the redo.
  KeepRedo keep(e.undo);
  for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
    GoToLineNumber(e, *v, change->line, change->column);
    if (!change->inserted.empty()) {
      e.undo.Record({v->window, kUndoDeletion, 0, 0, change->line, change->column, change->inserted});
      DeleteForward(e.ctx, d, static_cast<int>(change->inserted.size()), false);
    }
    if (!change->removed.empty()) {
      e.undo.Record({v->window, kUndoCommand, 1113, static_cast<int>(change->removed.size()), change->line,
                     change->column, {}});
      InsertBack(e, *v, change->removed);
    }
  }
  v->RequestRedraw(kRedrawAll);
}

}  // namespace mirel
