/*
 * Runs one replace pass over a view's document. It walks matches with NextMatch, can ask about
 * each while the occurrence is shown selected, edits through the document's editing positions, and
 * adds an undo entry for each replacement. The caret and the walk's origin stay registered with
 * the document throughout, so edits move them. Afterwards the caret returns to its shifted home
 * and the top line to its old line number.
 */
#include "editor/search_replace.h"

#include "editor/edit_primitives.h"
#include "editor/editor.h"
#include "editor/replace_undo.h"
#include "shell/messages.h"

namespace mirel {

namespace {

// Keeps a position registered with its document while it lives, so edits move it along.
struct HeldPosition {
  HeldPosition(Document& d, Position p) : doc(d), at(p) { doc.Register(&at); }
  ~HeldPosition() { doc.Unregister(&at); }
  HeldPosition(const HeldPosition&) = delete;
  HeldPosition& operator=(const HeldPosition&) = delete;
  Document& doc;
  Position at;
};

// Orders two positions by column on the same line, otherwise by line number.
bool Before(const Position& a, const Position& b, Document& d) {
  if (a.line == b.line) return a.column < b.column;
  return d.LineNumber(a.line) < d.LineNumber(b.line);
}

}  // namespace

int ReplaceInView(Editor& editor, View& view, ReplaceRun& run) {
  Document& doc = *view.doc;
  if (RefusedReadOnly(editor.ctx, doc)) return 0;
  const bool backwards = run.direction == SearchDirection::Backwards;
  Position start = view.set.caret;
  if (run.fromTop)
    start = {doc.First(), 0};
  else if (view.set.HasSelection() && Before(view.set.anchor, view.set.caret, doc) != backwards)
    start = view.set.anchor;
  const int homeLine = view.CaretLineNumber();
  const int homeColumn = view.set.caret.column;
  const int topLine = view.TopLineNumber();
  HeldPosition home(doc, view.set.caret);
  SearchCursor cursor = CursorAt(doc, start.line, start.column);
  HeldPosition origin(doc, cursor.origin);

  ReplaceUndoWriter undo(run.replacement);
  const int inserted = static_cast<int>(run.replacement.size());
  Position lastEnd;  // where the last match handled in the scan ended
  PositionSet& at = doc.Editing();
  for (;;) {
    // Edits may have moved the origin, so the cursor takes its current place before each step.
    cursor.origin = origin.at;
    std::optional<DocumentMatch> found = NextMatch(doc, run.matcher, cursor, run.direction);
    if (!found) break;
    LineMatch m = found->match;
    // This keeps an empty match from being replaced at the exact place where the previous match
    // ended.
    if (m.length == 0 && lastEnd.line == found->line && lastEnd.column == m.column) {
      // An empty match right where the last one ended: the scan moves on one character.
      cursor.column = m.column + 1;
      continue;
    }
    if (run.confirm && run.ask) {
      // The occurrence asked about is shown selected while the question is up.
      view.set.anchor = {found->line, m.column};
      view.set.caret = {found->line, m.End()};
      view.RequestRedraw(kRedrawAll);
      editor.Refresh();
      ReplaceAnswer answer = run.ask();
      view.set.anchor = {};
      view.RequestRedraw(kRedrawAll);
      if (answer == ReplaceAnswer::Cancel) {
        run.cancelled = true;
        break;
      }
      if (answer == ReplaceAnswer::No) {
        // Forwards, the scan resumes after the skipped match; backwards, it resumes at its start.
        cursor.column = backwards ? m.column : m.End();
        lastEnd = {found->line, m.End()};
        continue;
      }
      if (answer == ReplaceAnswer::All) run.confirm = false;
    }
    LineRecord* line = found->line;
    // A line that would grow past kMaxLineLength ends the pass; replacements made so far stay.
    if (line->length - m.length + inserted > kMaxLineLength) {
      ErrorBox(editor.ctx.host, 4001);
      break;
    }
    // The matched text is saved before it is deleted, so undo can restore it.
    std::string text(line->Text().substr(static_cast<std::size_t>(m.column), static_cast<std::size_t>(m.length)));
    at.anchor = {};
    at.caret = {line, m.column};
    if (m.length > 0) DeleteForward(editor.ctx, doc, m.length, false);
    if (inserted > 0) InsertText(editor.ctx, doc, run.replacement);
    undo.Add(found->index, m.column, text);
    cursor.line = at.caret.line;  // a line that grew lives in a new record
    // Forwards resumes after the inserted text, so the replacement is not searched again: a match
    // at 3 with 5 inserted resumes at 8.
    cursor.column = backwards ? m.column : m.column + inserted;
    lastEnd = {cursor.line, m.column + inserted};
  }

  view.set.anchor = {};
  view.set.caret = home.at;
  view.set.desiredColumn = home.at.column;
  view.set.top = {doc.LineAt(topLine), 0};
  view.RequestRedraw(kRedrawAll);
  // One record covers the whole pass and keeps the caret's place from before it.
  if (undo.Count() > 0)
    editor.undo.Record({view.window, kUndoReplace, 1120, undo.Count(), homeLine, homeColumn, undo.Take()});
  return undo.Count();
}

}  // namespace mirel
