/*
 * Carries out the find and replace commands. A dialog fills the SearchState, and a matcher is
 * built for each document from the search text and options. The search starts from the active
 * view's caret or selection and, when asked, goes on to the other windows in order. SearchOnce
 * selects the first match and remembers an empty one, so the next search steps past it.
 * ReplaceOnce runs ReplaceInView over each distinct document, carries the confirmation choice from
 * window to window, then makes the first window active again and reports the count.
 */
#include "editor/search_commands.h"

#include <algorithm>
#include <memory>

#include "editor/editor.h"
#include "editor/search_document.h"
#include "editor/search_forms.h"
#include "editor/search_replace.h"
#include "editor/view_input.h"
#include "editor/view_motion.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

SearchDirection DirectionOf(const SearchState& s, bool reverse) {
  // Example: with backwards set and reverse true the result is Forwards; Wrap applies only to a
  // plain forward search, never to a reversed one.
  bool backwards = s.Has(kFindBackwards);
  if (reverse) backwards = !backwards;
  if (backwards) return SearchDirection::Backwards;
  return s.Has(kFindWrap) && !reverse ? SearchDirection::Wrap : SearchDirection::Forwards;
}

const WordTable& WordsOf(Editor& e, const Document& doc) {
  // Word characters come from the document's colouring when it has one, so whole-word matching can
  // differ between documents.
  const LanguageColouring* c = e.colouringFor ? e.colouringFor(doc) : nullptr;
  return c ? c->wordChars : IdentifierCharacters();
}

// The state's text as a matcher for a document; none after an expression failed to compile.
std::unique_ptr<SearchMatcher> MatcherFor(Editor& e, SearchState& s, const Document& doc) {
  const bool whole = s.Has(kFindWholeWords);
  if (!s.Has(kFindRegex)) return std::make_unique<SearchMatcher>(s.text, s.Has(kFindIgnoreCase), whole, WordsOf(e, doc));
  // The expression is compiled once and kept in the state, and later matchers reuse it until
  // Recompile.
  if (!s.compiled) s.compiled = CompileExpression(e.ctx.host, s.text);
  if (!s.compiled) return nullptr;
  return std::make_unique<SearchMatcher>(*s.compiled, whole, WordsOf(e, doc));
}

// After a dialog: a new expression replaces the compiled one.
void Recompile(Editor& e, SearchState& s) {
  s.compiled.reset();
  if (s.Has(kFindRegex)) s.compiled = CompileExpression(e.ctx.host, s.text);
}

bool Iconized(Editor& e, const View& v) { return e.mdi && e.mdi->State(v.window) == ChildState::Minimised; }

// The windows a search visits after the active one, in window order, round to the one before it.
std::vector<View*> OtherWindows(Editor& e, const SearchState& s) {
  std::vector<View*> order;
  const auto& views = e.Views();
  std::size_t active = 0;
  while (active < views.size() && views[active].get() != e.Active()) ++active;
  // Starting i at 1 leaves the active view out, and the modulo wraps round to the views before it.
  for (std::size_t i = 1; i < views.size(); ++i) {
    View* v = views[(active + i) % views.size()].get();
    if (!(s.Has(kFindSkipIconized) && Iconized(e, *v))) order.push_back(v);
  }
  return order;
}

void Activate(Editor& e, View& v) {
  if (e.Active() == &v) return;
  if (e.mdi) e.mdi->Activate(v.window);
  e.MakeCurrent(v);
}

// Where a search starts in the active view: past the selection in its direction, and one
// character on from an empty match it found last time.
SearchCursor StartCursor(View& v, const SearchState& s, bool backwards) {
  Document& doc = *v.doc;
  Position at = v.set.caret;
  if (v.set.HasSelection()) {
    const Position& a = v.set.anchor;
    // On one line the columns decide which end comes first; across lines the document's line
    // numbers decide.
    bool anchorFirst = a.line == at.line ? a.column < at.column : doc.LineNumber(a.line) < doc.LineNumber(at.line);
    // Forwards starts at the selection's later end and backwards at its earlier one, so the
    // selected match is not found again.
    if (anchorFirst == backwards) at = a;
  }
  SearchCursor c = CursorAt(doc, at.line, at.column);
  // Stepping one column past an empty match found at this spot keeps a repeated search from
  // finding it over and over.
  if (!backwards && s.emptyMatchDoc == &doc && s.emptyMatchLine == at.line && s.emptyMatchColumn == at.column)
    ++c.column;
  return c;
}

void Select(Editor& e, View& v, SearchState& s, const DocumentMatch& m, bool backwards) {
  const int start = m.match.column, end = m.match.End();
  // The caret goes to the match's end in the search's direction, so the next search carries on
  // from there.
  SetCaret(e, v, m.line, backwards ? start : end);
  v.set.anchor = {m.line, backwards ? end : start};
  v.RequestRedraw(kRedrawAll);
  const bool empty = m.match.length == 0;
  // Cleared for a non-empty match, so only the latest empty match is stepped over.
  s.emptyMatchDoc = empty ? v.doc : nullptr;
  s.emptyMatchLine = empty ? m.line : nullptr;
  s.emptyMatchColumn = empty ? start : -1;
}

}  // namespace

bool SearchOnce(Editor& e, SearchState& s, bool reverse) {
  View* first = e.Active();
  if (!first || s.text.empty()) return false;
  const SearchDirection direction = DirectionOf(s, reverse);
  const bool backwards = direction == SearchDirection::Backwards;
  std::unique_ptr<SearchMatcher> matcher = MatcherFor(e, s, *first->doc);
  if (!matcher) return false;
  SearchCursor cursor = StartCursor(*first, s, backwards);
  // The active document is searched in the full direction, Wrap included.
  if (auto m = NextMatch(*first->doc, *matcher, cursor, direction)) {
    Select(e, *first, s, *m, backwards);
    return true;
  }
  if (s.Has(kFindAllWindows)) {
    for (View* v : OtherWindows(e, s)) {
      Document& doc = *v->doc;
      matcher = MatcherFor(e, s, doc);
      // Other documents are searched whole: forwards from column 0 of First, or backwards from
      // column 0 of Head, never wrapping.
      SearchCursor c = backwards ? CursorAt(doc, doc.Head(), 0) : CursorAt(doc, doc.First(), 0);
      if (auto m = NextMatch(doc, *matcher, c, backwards ? direction : SearchDirection::Forwards)) {
        Activate(e, *v);
        Select(e, *v, s, *m, backwards);
        return true;
      }
    }
  }
  // No window searched held a match, so an information box is shown.
  InfoBox(e.ctx.host, 4066);
  return false;
}

int ReplaceOnce(Editor& e, SearchState& s) {
  View* first = e.Active();
  if (!first || s.text.empty()) return 0;
  std::vector<View*> windows{first};
  // A document shown in several windows is replaced in once.
  if (s.Has(kFindAllWindows))
    for (View* v : OtherWindows(e, s))
      if (std::none_of(windows.begin(), windows.end(), [v](View* w) { return w->doc == v->doc; })) windows.push_back(v);
  bool confirm = s.Has(kFindConfirm);
  int count = 0;
  for (View* v : windows) {
    std::unique_ptr<SearchMatcher> matcher = MatcherFor(e, s, *v->doc);
    // A failed expression ends the command; windows already done keep their replacements.
    if (!matcher) break;
    Activate(e, *v);
    ReplaceRun run{*matcher, DirectionOf(s, false), s.replacement, confirm,
                   [&e] { return AskReplace(e.ctx.host); }};
    run.fromTop = v != first;  // the other windows are replaced through from their tops
    count += ReplaceInView(e, *v, run);
    // The run may change confirm from an answer given in this window, and the next window starts
    // from that choice.
    confirm = run.confirm;
    if (run.cancelled) break;
  }
  // The first window is made active again wherever the replace ended.
  Activate(e, *first);
  StatusText(e.ctx.host, FormatText(4003, count));
  return count;
}

void FindCommand(Editor& e, SearchState& s) {
  View* v = e.Active();
  if (!v) return;
  if (!RunSearchForm(e.ctx.host, s, false)) return;
  Recompile(e, s);
  // An expression that does not compile stops here, before the undo note and the search.
  if (s.Has(kFindRegex) && !s.compiled) return;
  NoteUndo(e, *v, kUndoCommand, 1137);
  SearchOnce(e, s);
}

void FindAgainCommand(Editor& e, SearchState& s, bool reverse) {
  if (s.text.empty()) return;
  SearchOnce(e, s, reverse);
}

int ReplaceCommand(Editor& e, SearchState& s) {
  // -1 means nothing was run (no view, the form returned false, or the expression failed), unlike
  // a count of 0 replacements.
  if (!e.Active() || !RunSearchForm(e.ctx.host, s, true)) return -1;
  Recompile(e, s);
  if (s.Has(kFindRegex) && !s.compiled) return -1;
  return ReplaceOnce(e, s);
}

}  // namespace mirel
