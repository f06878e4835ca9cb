/*
 * Editing primitives that work at the caret of the document's editing set. Every public command
 * first refuses a read-only document. Each change then keeps one order: Splice the record, give
 * the record Splice returned to the matching Fix call, then MarkModified. Splice may return a
 * different record when the line grows, so the old pointer must not be used after it. A caret on
 * the head is given a fresh empty line before text goes in.
 */
#include "editor/edit_primitives.h"

#include <algorithm>
#include <string>

#include "editor/auto_indent.h"
#include "editor/visual_width.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// Columns from here on are beyond any line typing can make: the caret is corrupt.
constexpr int kCorruptColumn = 1001;
// Passed to InternalError when a caret column fails its check.
constexpr int kCorruptColumnPlace = 29512;

// A caret on the head (an empty document, or past the last line) gets a line to type on.
LineRecord* LineToTypeOn(EditorContext& ctx, Document& doc) {
  // The new line is linked before the head, that is at the end. FixJoined with offset 0 then moves
  // every position that was on the head onto it.
  Position& caret = doc.Editing().caret;
  if (caret.line != doc.Head()) return caret.line;
  LineRecord* line = NewLineRecord(ctx.allocator, "");
  if (!line) {
    NoMemory(ctx.host);
    return nullptr;
  }
  doc.Link(line, doc.Head());
  doc.FixJoined(line, doc.Head(), 0);
  return line;
}

int InsertAtCaret(EditorContext& ctx, Document& doc, std::string_view text) {
  LineRecord* line = LineToTypeOn(ctx, doc);
  if (!line) return 0;
  const int column = doc.Editing().caret.column;
  // The column is checked before any change, so a bad caret leaves the line as it was.
  if (column >= kCorruptColumn || column > line->length) {
    InternalError(ctx.host, kCorruptColumnPlace);
    return 0;
  }
  if (line->length + static_cast<int>(text.size()) > kMaxLineLength) {
    ErrorBox(ctx.host, 4001);
    return 0;
  }
  // The returned record may replace the old one, so the fix-up must use it.
  line = doc.Splice(line, column, 0, text);
  if (!line) {
    NoMemory(ctx.host);
    return 0;
  }
  doc.FixInserted(line, column, static_cast<int>(text.size()));
  doc.MarkModified(kRedrawLine);
  return 1;
}

// Callers keep column + count within the line; DeleteForward clips count to what the line has.
void DeleteInLine(Document& doc, LineRecord* line, int column, int count) {
  doc.Splice(line, column, count, "");  // shrinking never reallocates
  doc.FixDeleted(line, column, count);
  doc.MarkModified(kRedrawLine);
}

// Overwrite mode: the character under the caret goes, except at the end of the line and
// except a tab that does not end at a tab stop.
void DeleteUnderCaret(EditorContext& ctx, Document& doc) {
  Position& caret = doc.Editing().caret;
  LineRecord* line = caret.line;
  if (line == doc.Head() || caret.column >= line->length) return;
  char under = line->Chars()[caret.column];
  // The tab test uses the character column, not the visual one. With tab size 4, a tab at column 3
  // goes, since (3 + 1) % 4 == 0, but one at column 1 stays.
  if (under == '\t' && (caret.column + 1) % ctx.TabSize() != 0) return;
  if (ctx.recordOverwritten) ctx.recordOverwritten(static_cast<unsigned char>(under));
  DeleteInLine(doc, line, caret.column, 1);
}

// "}" typed on a line of blanks moves back one tab width and cuts the line there.
void OutdentBrace(EditorContext& ctx, Document& doc) {
  Position& caret = doc.Editing().caret;
  LineRecord* line = caret.line;
  // Works only on a line of blanks. With tab size 4, eight spaces and the caret at 8, target is 4
  // and cut stops at 4. Everything from there to the line's end goes and the caret moves to 4.
  if (line == doc.Head() || LeadingBlankCount(line->Text()) != line->length) return;
  int visual = VisualColumn(line->Text(), caret.column, ctx.TabSize());
  if (visual < ctx.TabSize()) return;
  int target = visual - ctx.TabSize(), cut = 0;
  while (cut < line->length && VisualColumn(line->Text(), cut + 1, ctx.TabSize()) <= target) ++cut;
  DeleteInLine(doc, line, cut, line->length - cut);
  caret.column = cut;
}

// A span that ran from the first part of a split line into the rest is a line comment when
// that part holds one: it now ends where that part ends.
void EndSplitLineComments(EditorContext& ctx, Document& doc, LineRecord* before, LineRecord* rest) {
  const bool lineComment = doc.Has(kDocCSource)
                               ? before->Text().find("//") != std::string_view::npos
                               : ctx.hasLineComments && ctx.hasLineComments(doc);
  if (!lineComment) return;
  for (CommentSpan& span : doc.commentSpans)
    if (span.start.line == before && span.end.line == rest) span.end = {before, before->length};
}

// The text before the caret goes into a new record linked before the line. The line keeps the
// rest, so positions after the split stay on their record. On the head, column is 0 and an empty
// line is added at the end.
int SplitAtCaret(EditorContext& ctx, Document& doc) {
  Position& caret = doc.Editing().caret;
  LineRecord* line = caret.line;
  const int column = line == doc.Head() ? 0 : caret.column;
  if (column > line->length) {
    InternalError(ctx.host, kCorruptColumnPlace);
    return 0;
  }
  LineRecord* before = NewLineRecord(ctx.allocator, line->Text().substr(0, column));
  if (!before) {
    NoMemory(ctx.host);
    return 0;
  }
  // Only the kLineKeptFlag bits pass to the first part.
  before->flags = line->flags & kLineKeptFlag;
  doc.Link(before, line);
  if (line != doc.Head()) {
    doc.Splice(line, 0, column, "");
    doc.FixSplit(line, before, column);
  }
  EndSplitLineComments(ctx, doc, before, line);
  // A first part ending in '/' or '*' may open or close a comment across the cut, so the comment
  // data is no longer trusted.
  if (before->EndsWith('/') || before->EndsWith('*')) doc.DropFlags(kDocCommentsValid);
  doc.MarkModified(kRedrawAll);
  return 1;
}

int JoinAtCaret(EditorContext& ctx, Document& doc) {
  LineRecord* line = doc.Editing().caret.line;
  if (line == doc.Head()) return 0;
  LineRecord* next = line->next;
  // On the last line only an empty line is removed; a line with text has nothing to join and gives
  // 0.
  if (next == doc.Head()) {
    if (line->length != 0) return 0;
    doc.FreeLine(line);
    doc.MarkModified(kRedrawAll);
    return 1;
  }
  if (line->EndsWith('*') || line->EndsWith('/') || !doc.Has(kDocCSource))
    doc.DropFlags(kDocCommentsValid);
  const int offset = line->length;
  if (offset + next->length > kMaxLineLength) {
    ErrorBox(ctx.host, 4001);
    return 0;
  }
  line = doc.Splice(line, offset, 0, next->Text());
  if (!line) {
    NoMemory(ctx.host);
    return 0;
  }
  // FixJoined runs before FreeLine, so positions on next move to line at offset rather than to the
  // line after next at column 0.
  doc.FixJoined(line, next, offset);
  doc.FreeLine(next);
  doc.MarkModified(kRedrawAll);
  return 1;
}

// reference is the indent measured before the split. The blanks the rest of the line already has
// are subtracted, so with reference 8 and a rest starting with 4 blanks, 4 columns are inserted.
void AutoIndent(EditorContext& ctx, Document& doc, int reference) {
  LineRecord* line = doc.Editing().caret.line;
  LineRecord* ended = line->prev;
  int indent = reference;
  if (line != doc.Head())
    indent -= VisualColumn(line->Text(), LeadingBlankCount(line->Text()), ctx.TabSize());
  if (doc.Has(kDocCSource)) indent += CIndentChange(doc, ended, ctx.TabSize());
  if (indent > 0) InsertAtCaret(ctx, doc, IndentText(indent, ctx.TabSize(), true));
}

}  // namespace

bool RefusedReadOnly(EditorContext& ctx, Document& doc) {
  if (!doc.Has(kDocReadOnly)) return false;
  StatusText(ctx.host, "File is read only");
  return true;
}

int InsertText(EditorContext& ctx, Document& doc, std::string_view text) {
  if (RefusedReadOnly(ctx, doc)) return 0;
  return text.empty() ? 0 : InsertAtCaret(ctx, doc, text);
}

int InsertChar(EditorContext& ctx, Document& doc, int ch, int count) {
  if (RefusedReadOnly(ctx, doc)) return 0;
  // Tabs come through here too (the Tab key and paste insert them).
  if (!(ch == '\t' || (ch >= 32 && ch <= 255)) || count < 1) return 0;
  PositionSet& editing = doc.Editing();
  // A line at the typing limit is split at the caret after the message, so typing goes on in the
  // new line.
  if (editing.caret.line != doc.Head() && editing.caret.line->length >= kTypingLineLimit) {
    ErrorBox(ctx.host, 4001);
    if (!SplitAtCaret(ctx, doc)) return 0;
  }
  if (ch == '}' && doc.Has(kDocCSource) && ctx.Flag(kAutoIndent)) OutdentBrace(ctx, doc);
  const char c = static_cast<char>(ch);
  // The column before the insertion is what languageChanged receives.
  const int column = editing.caret.column;
  if (ctx.overwrite) {
    // In overwrite mode characters go one at a time, each first deleting the one under the caret.
    for (int i = 0; i < count; ++i) {
      DeleteUnderCaret(ctx, doc);
      if (!InsertAtCaret(ctx, doc, std::string_view(&c, 1))) return 0;
    }
  } else if (!InsertAtCaret(ctx, doc, std::string(static_cast<std::size_t>(count), c))) {
    return 0;
  }
  if (ctx.languageChanged) ctx.languageChanged(doc, editing.caret.line, column, ch);
  return 1;
}

int SplitLine(EditorContext& ctx, Document& doc, int count, bool autoIndent) {
  if (RefusedReadOnly(ctx, doc) || count < 1) return 0;
  // Indenting applies only to a single split.
  const bool indent = autoIndent && count == 1 && ctx.Flag(kAutoIndent);
  LineRecord* caretLine = doc.Editing().caret.line;
  // The reference is taken before splitting: from the caret line, or from the last line when the
  // caret is on the head.
  const int reference =
      indent ? ReferenceIndent(doc, caretLine == doc.Head() ? caretLine->prev : caretLine,
                               ctx.TabSize())
             : 0;
  for (int i = 0; i < count; ++i)
    if (!SplitAtCaret(ctx, doc)) return 0;
  if (indent) AutoIndent(ctx, doc, reference);
  return 1;
}

int JoinLine(EditorContext& ctx, Document& doc) {
  if (RefusedReadOnly(ctx, doc)) return 0;
  return JoinAtCaret(ctx, doc);
}

int DeleteForward(EditorContext& ctx, Document& doc, int count, bool toClipboard) {
  if (RefusedReadOnly(ctx, doc)) return 0;
  int deleted = 0;
  // The caret is read again each round because Splice or the join may replace its record. At a
  // line's end, joining counts as one character and adds a line feed to the clipboard. For
  // example, count 3 at "ab|c" above "de" deletes "c", joins, then deletes "d".
  while (count > 0) {
    Position& caret = doc.Editing().caret;
    LineRecord* line = caret.line;
    if (line == doc.Head()) break;
    int available = line->length - caret.column;
    if (available > 0) {
      int n = std::min(count, available);
      if (toClipboard)
        ctx.clipboard.Append(line->Text().substr(static_cast<std::size_t>(caret.column), n));
      DeleteInLine(doc, line, caret.column, n);
      count -= n;
      deleted += n;
    } else {
      if (!JoinAtCaret(ctx, doc)) break;
      if (toClipboard) ctx.clipboard.Append('\n');
      --count;
      ++deleted;
    }
  }
  return deleted > 0 ? 1 : 0;
}

// Positions on the freed line move to the next line at column 0.
int DeleteLineRecord(EditorContext& ctx, Document& doc, LineRecord* line) {
  if (RefusedReadOnly(ctx, doc) || line == doc.Head()) return 0;
  doc.FreeLine(line);
  doc.MarkModified(kRedrawAll);
  return 1;
}

}  // namespace mirel
