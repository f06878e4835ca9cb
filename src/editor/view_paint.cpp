/*
 * Turns a view's lines into coloured runs and paints them. ColourLine picks one treatment per
 * line: grey for inactive lines, red for debugger marks during a debug session, or else the
 * document's comment spans with ColourKeywords filling the gaps. ColourKeywords scans a range for
 * quoted strings, words and directive lines through the language's callbacks. PaintView walks line
 * records from the top, draws only the requested rows, and adds the selection, margin marks and
 * line numbers. It then places the caret and clears the view's redraw requests after a full paint.
 * The pixelShift set by smooth-scroll steps offsets every row.
 */
#include "editor/view_paint.h"

#include <algorithm>
#include <cctype>

#include "editor/editor.h"
#include "editor/view_motion.h"
#include "editor/visual_width.h"
#include "shell/messages.h"

namespace mirel {

namespace {

bool IsIdentChar(unsigned char c) { return std::isalnum(c) || c == '_'; }

// Empty ranges are dropped. A run that starts where the last one ends, with the same colour and
// style, extends it instead, so [0,3) and [3,7) in text colour become one [0,7) run and one
// DrawText call.
void AddRun(std::vector<ColourRun>& runs, int begin, int end, Colour colour, unsigned style = kPlain) {
  if (begin >= end) return;
  if (!runs.empty() && runs.back().end == begin && runs.back().colour == colour && runs.back().style == style)
    runs.back().end = end;
  else
    runs.push_back({begin, end, colour, style});
}


}  // namespace

void ColourKeywords(const LanguageColouring* language, const EditorColours& colours,
                    std::string_view text, int begin, int end, std::vector<ColourRun>& runs) {
  // Without a language, or one with no keyword test, the whole range is plain text.
  if (!language || !language->isKeyword) {
    AddRun(runs, begin, end, colours.text);
    return;
  }
  int i = begin;
  while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
  AddRun(runs, begin, i, colours.text);
  // In Fortran colouring, exactly five leading blanks mark the next character, then scanning goes
  // on. Elsewhere a '#' as the first non-blank of the range makes a directive line.
  if (language->fortran) {
    if (i - begin == 5 && i < end) {
      AddRun(runs, i, i + 1, kFortranMark);
      ++i;
    }
  } else if (i < end && text[i] == '#') {
    int w = i + 1;
    while (w < end && text[w] == ' ') ++w;
    int wEnd = w;
    while (wEnd < end && text[wEnd] != ' ' && text[wEnd] != '\t') ++wEnd;
    std::string_view word = text.substr(w, wEnd - w);
    // A directive needs a word longer than two characters that isDirective accepts. The '#'
    // through that word take the keyword colour, and the rest is plain. Either way the function
    // returns, so a directive line never gets keyword colouring.
    if (word.size() > 2 && language->isDirective && language->isDirective(word)) {
      AddRun(runs, i, wEnd, colours.keyword);
      AddRun(runs, wEnd, end, colours.text);
    } else {
      AddRun(runs, i, end, colours.text);
    }
    return;
  }
  while (i < end) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A quoted string runs to the matching quote, stepping over backslash-escaped characters, and
    // is never a keyword. An unclosed string runs to the range end, where the min keeps the run
    // inside it.
    if (c == '"' || c == '\'') {
      int j = i + 1;
      while (j < end && text[j] != static_cast<char>(c)) j += text[j] == '\\' ? 2 : 1;
      j = std::min(end, j + 1);
      AddRun(runs, i, j, colours.text);
      i = j;
    } else if (language->wordChars[c]) {
      int j = i;
      while (j < end && language->wordChars[static_cast<unsigned char>(text[j])]) ++j;
      int length = j - i;
      bool endsText = j == end;
      // A word that ends the range is always looked up. Elsewhere only words of 2 to 14 characters
      // followed by a non-identifier character are looked up. For example, "int x" looks up "int",
      // but a word followed by an identifier character outside wordChars is left plain.
      bool lookUp = endsText || (length >= 2 && length <= 14 && !IsIdentChar(static_cast<unsigned char>(text[j])));
      bool keyword = false;
      if (lookUp) {
        std::string word(text.substr(i, length));
        if (language->foldCase)
          for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        keyword = language->isKeyword(word);
      }
      AddRun(runs, i, j, keyword ? colours.keyword : colours.text);
      i = j;
    } else {
      AddRun(runs, i, i + 1, colours.text);
      ++i;
    }
  }
}

// Text is cut to kRowChars, the same limit PaintView uses, so run indices match what it draws.
std::vector<ColourRun> ColourLine(Editor& editor, View& view, LineRecord* line) {
  std::vector<ColourRun> runs;
  Document& doc = *view.doc;
  std::string_view text = line->Text().substr(0, std::min<std::size_t>(line->Text().size(), kRowChars));
  const int length = static_cast<int>(text.size());
  // Inactive lines win over debugger marks, and debugger marks show only while a debug session
  // runs.
  if (line->flags & kLineInactive) {
    AddRun(runs, 0, length, kInactiveGrey);
    return runs;
  }
  if (editor.debugSession && (line->flags & kLineDebuggerMark)) {
    AddRun(runs, 0, length, kDebuggerRed);
    return runs;
  }
  const LanguageColouring* language = editor.colouringFor ? editor.colouringFor(doc) : nullptr;
  if (doc.commentSpans.empty()) {
    ColourKeywords(language, editor.colours, text, 0, length, runs);
    return runs;
  }
  const int row = doc.LineNumber(line);
  int at = 0;
  // at is the end of what is already coloured. The gap before each span gets keyword colouring,
  // and the span's part on this line gets the comment colour. Example: a span from row 5 to row 7,
  // column 4, colours columns 0 to 4 of row 7 as comment and scans from 4 on.
  for (std::size_t k = doc.FirstCommentSpanReaching(row); k < doc.commentSpans.size(); ++k) {
    const CommentSpan& span = doc.commentSpans[k];
    const int startRow = doc.LineNumber(span.start.line);
    if (startRow > row) break;  // this span and all after it start below the line
    const int endRow = doc.LineNumber(span.end.line);
    if (endRow < row) continue;
    // A span whose end row comes before its start row is reported and skipped.
    if (endRow < startRow) {
      InternalError(editor.ctx.host, 4202);
      continue;
    }
    int from = startRow == row ? std::min(span.start.column, length) : 0;
    int to = endRow == row ? std::min(span.end.column, length) : length;
    // Overlapping spans are clipped to what is not yet coloured. If a span lies wholly inside
    // coloured text, AddRun drops the empty range.
    if (from < at) from = at;
    ColourKeywords(language, editor.colours, text, at, from, runs);
    AddRun(runs, from, to, editor.colours.comment);
    at = std::max(at, to);
  }
  ColourKeywords(language, editor.colours, text, at, length, runs);
  return runs;
}

void PaintView(Editor& editor, View& view, Canvas& canvas, int firstRow, int lastRow) {
  Document& doc = *view.doc;
  // Spans are refreshed before any line is coloured, so comments reflect the current text.
  if (editor.refreshSpans) editor.refreshSpans(doc);
  const ViewMetrics& m = view.metrics;
  const int tab = editor.ctx.TabSize();
  const EditorColours& colours = editor.colours;
  // The width covers at least the margin plus the full column count, even when the client area is
  // narrower.
  const int width = std::max(view.clientWidth, m.leftMargin + m.columns * m.charWidth);

  // The selection, start before end, as (line number, column) pairs.
  bool selection = view.set.HasSelection();
  int selStartLine = 0, selStartCol = 0, selEndLine = 0, selEndCol = 0;
  if (selection) {
    int a = doc.LineNumber(view.set.anchor.line), c = view.CaretLineNumber();
    int ac = view.set.anchor.column, cc = view.set.caret.column;
    if (a < c || (a == c && ac <= cc)) {
      selStartLine = a; selStartCol = ac; selEndLine = c; selEndCol = cc;
    } else {
      selStartLine = c; selStartCol = cc; selEndLine = a; selEndCol = ac;
    }
    // An anchor equal to the caret leaves nothing to invert.
    selection = !(selStartLine == selEndLine && selStartCol == selEndCol);
  }

  // A smooth scroll's step draws every row, from above the window.
  if (view.pixelShift != 0) {
    firstRow = -1;
    lastRow = ChangedRows::kAll;
  }
  // Only the margin strip beside the requested rows is cleared, and it stops at the client height.
  if (m.leftMargin > 0)
    canvas.FillRect({0, std::max(0, firstRow) * m.lineHeight, m.leftMargin,
                     std::min(view.clientHeight, (std::min(lastRow, view.LastRow()) + 1) * m.lineHeight)},
                    colours.background);
  LineRecord* line = view.set.top.line ? view.set.top.line : doc.First();
  int number = view.TopLineNumber();
  // A smooth scroll's step shows part of the line above the top as well.
  int firstY = view.pixelShift;
  // A positive shift moves rows down, so the line above the top is drawn from a negative y. At the
  // text's start there is no such line, and the gap is filled with background.
  if (firstY > 0) {
    if (line != doc.First() && line->prev != doc.Head()) {
      line = line->prev;
      --number;
      firstY -= m.lineHeight;
    } else {
      canvas.FillRect({m.leftMargin, 0, width, firstY}, colours.background);
    }
  }
  // Rows are drawn down to the larger of the client height and the full row count.
  const int bottom = std::max(view.clientHeight, m.lineHeight * m.rows);
  for (int y = firstY; y < bottom; y += m.lineHeight) {
    const Rect rowRect{m.leftMargin, y, width, y + m.lineHeight};
    const bool past = line == doc.Head() || line == nullptr;
    // Rows outside the request still advance the line and its number, so the rows that are drawn
    // show the right lines.
    if (y < firstRow * m.lineHeight || y > lastRow * m.lineHeight) {
      if (!past) {
        line = line->next;
        ++number;
      }
      continue;
    }
    if (past) {
      canvas.FillRect(rowRect, colours.background);
      continue;
    }
    std::string_view text = line->Text().substr(0, std::min<std::size_t>(line->Text().size(), kRowChars));
    canvas.FillRect(rowRect, colours.background);
    for (const ColourRun& run : ColourLine(editor, view, line)) {
      // Expand the run's tabs to blanks and cut it to the visible columns.
      int visual = VisualColumn(text, run.begin, tab);
      std::string expanded;
      for (int i = run.begin; i < run.end; ++i) {
        if (text[i] == '\t') {
          // A tab becomes blanks up to the next tab stop: with tab size 4, a tab at visual column
          // 6 becomes 2 blanks.
          int next = (VisualColumn(text, i, tab) / tab + 1) * tab;
          expanded.append(next - VisualColumn(text, i, tab), ' ');
        } else {
          expanded += text[i];
        }
      }
      // skip drops characters left of the horizontal offset. fits has one more character than the
      // whole columns left, so a partly visible last character is still drawn.
      int skip = std::max(0, view.horizontalOffset - visual);
      if (skip >= static_cast<int>(expanded.size())) continue;
      int x = m.leftMargin + (visual + skip - view.horizontalOffset) * m.charWidth;
      if (x >= width) continue;
      int fits = (width - x) / m.charWidth + 1;
      canvas.DrawText(x, y, std::string_view(expanded).substr(skip, fits), run.colour,
                      colours.background, run.style);
    }
    if (selection && number >= selStartLine && number <= selEndLine) {
      int from = number == selStartLine ? VisualColumn(text, std::min<int>(selStartCol, text.size()), tab) : 0;
      // On every selected line but the last, the inverted area reaches one column past the text,
      // which shows the line break as selected.
      int to = number == selEndLine ? VisualColumn(text, std::min<int>(selEndCol, text.size()), tab)
                                    : VisualColumn(text, static_cast<int>(text.size()), tab) + 1;
      int x1 = std::max(m.leftMargin, m.leftMargin + (from - view.horizontalOffset) * m.charWidth);
      int x2 = std::min(width, m.leftMargin + (to - view.horizontalOffset) * m.charWidth);
      if (x2 > x1) canvas.InvertRect({x1, y, x2, y + m.lineHeight});
    }
    // The mark strip is the part of the left margin not used by line numbers.
    const int markMargin = m.leftMargin - m.numbersWidth;
    if (markMargin > 0 &&
        ((line->flags & kLineBookmark) || (editor.debugSession && (line->flags & kLineDebuggerMark))))
      canvas.FillRect({2, y + 2, markMargin - 2, y + m.lineHeight - 2}, kMarginMark);
    if (m.numbersWidth > 0) {
      // Numbers are shown from 1 and right-aligned, one character short of the text.
      const std::string shown = std::to_string(number + 1);
      const int x = m.leftMargin - (static_cast<int>(shown.size()) + 1) * m.charWidth;
      canvas.DrawText(x, y, shown, kLineNumberGrey, colours.background);
    }
    line = line->next;
    ++number;
  }
  Rect caret = CaretRect(editor, view);
  // The caret is given zero width, so it is hidden, when this view is not the active one or while
  // a scroll step is drawn.
  const bool caretShown = editor.Active() == &view && view.pixelShift == 0;
  canvas.PlaceCaret(caret.left, caret.top, caretShown ? caret.Width() : 0, caret.Height());
  // Requests are met only when every row was drawn.
  if (firstRow <= 0 && lastRow >= view.LastRow()) {
    // Scroll flags are cleared too, because a full paint already shows the shifted rows.
    view.set.redraw = 0;
    view.flags &= static_cast<std::uint16_t>(~(kViewScrolledUp | kViewScrolledDown));
  }
}

}  // namespace mirel
