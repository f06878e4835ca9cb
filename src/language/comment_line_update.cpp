#include "language/comment_line_update.h"

#include <vector>

namespace mirel {

namespace {

bool SamePosition(const Position& a, const Position& b) { return a.line == b.line && a.column == b.column; }

}  // namespace

bool UpdateLineComments(Document& doc, const CommentRules& rules, LineRecord* line) {
  if (line == nullptr || line == doc.Head() || !doc.Has(kDocCommentsValid)) return false;
  std::vector<CommentSpan>& spans = doc.commentSpans;
  const int row = doc.LineNumber(line);
  const std::size_t first = doc.FirstCommentSpanReaching(row);
  std::size_t last = first;  // one past the spans on the line
  while (last < spans.size() && doc.LineNumber(spans[last].start.line) <= row) ++last;
  auto kindOf = [&rules](const CommentSpan& span) {
    return CommentKindAt(rules, span.start.line->Text(), span.start.column);
  };

  // What is open where the line starts and where it ended before the change.
  int open = 0;
  CommentRange pending;
  const bool carriedIn = first < last && doc.LineNumber(spans[first].start.line) < row;
  if (carriedIn) {
    open = kindOf(spans[first]);
    if (open == 0) return false;
    pending = {row - 1, spans[first].start.column, row, 0, static_cast<std::uint8_t>(open)};
  }
  const bool carriedOut = first < last && doc.LineNumber(spans[last - 1].end.line) > row;
  const int openBefore = carriedOut ? kindOf(spans[last - 1]) : 0;

  CommentRanges fresh;
  ScanCommentLine(rules, row, line->Text(), open, pending, fresh);
  if (open != openBefore) return false;

  // A range that began above the line is the span carried in; one open at the end still ends
  // where the old one did.
  auto startOf = [&](const CommentRange& r) {
    return r.startLine == row ? Position{line, r.startColumn} : spans[first].start;
  };
  std::vector<CommentSpan> made;
  for (const CommentRange& r : fresh) made.push_back({startOf(r), {line, r.endColumn}});
  if (open != 0) made.push_back({startOf(pending), spans[last - 1].end});

  bool same = made.size() == last - first;
  for (std::size_t k = 0; same && k < made.size(); ++k)
    same = SamePosition(made[k].start, spans[first + k].start) && SamePosition(made[k].end, spans[first + k].end);
  if (!same) {
    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(first), spans.begin() + static_cast<std::ptrdiff_t>(last));
    spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(first), made.begin(), made.end());
  }
  return true;
}

}  // namespace mirel
