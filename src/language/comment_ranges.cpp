/*
 * Finds comment ranges line by line. LineScanner carries an open block comment across lines
 * through `open` and `pending`. Literals are skipped so openers inside them are ignored, a line
 * opener ends the line, and a block opener sets `open` until its closer. RescanComments backs up
 * to the start of any comment running into the requested lines. It scans on past them until the
 * state at a line's end agrees with the old ranges, then swaps the old ranges of that stretch for
 * the new ones.
 */
#include "language/comment_ranges.h"

#include <algorithm>
#include <array>

namespace mirel {
namespace {

// Reads one line; `open` is the kind + 1 of a block comment open at the line's start (0 none),
// updated to the state at its end. Completed spans go to out; an open one sits in pending.
class LineScanner {
 public:
  // starts_ marks the first character of each opener and each string character, so Line can pass
  // every other character without comparing strings.
  LineScanner(const CommentRules& rules, CommentRanges& out) : rules_(rules), out_(out) {
    for (const auto& o : rules.lineOpeners) Mark(o);
    for (const auto& pair : rules.blockPairs) Mark(pair.first);
    for (char c : rules.stringChars) starts_[static_cast<unsigned char>(c)] = true;
  }

  void Line(int line, std::string_view t, int& open, CommentRange& pending) {
    std::size_t i = 0;
    // Whole-line marks count only in column 0 and only when no block comment is carried in.
    if (open == 0 && !t.empty() && rules_.wholeLineMarks.find(t[0]) != std::string::npos) {
      out_.push_back({line, 0, line, static_cast<int>(t.size()), 0});
      return;
    }
    while (i <= t.size()) {
      if (open) {
        const std::string& closer = rules_.blockPairs[open - 1].second;
        std::size_t end = t.find(closer, i);
        if (end == std::string_view::npos) return;
        pending.endLine = line;
        pending.endColumn = static_cast<int>(end + closer.size());
        out_.push_back(pending);
        open = 0;
        i = end + closer.size();
        continue;
      }
      // Most characters can start nothing.
      while (i < t.size() && !starts_[static_cast<unsigned char>(t[i])]) ++i;
      if (i == t.size()) return;
      std::string_view rest = t.substr(i);
      if (rules_.stringChars.find(t[i]) != std::string::npos) {
        // An unclosed literal ends at the line's end, so it never carries into the next line.
        i = SkipLiteral(t, i);
        continue;
      }
      bool matched = false;
      // Line openers are tried before block openers, so a line opener wins when both match here.
      for (const auto& opener : rules_.lineOpeners) {
        if (rest.starts_with(opener)) {
          out_.push_back({line, static_cast<int>(i), line, static_cast<int>(t.size()), 0});
          return;
        }
      }
      for (std::size_t k = 0; k < rules_.blockPairs.size() && !matched; ++k) {
        if (rest.starts_with(rules_.blockPairs[k].first)) {
          open = static_cast<int>(k) + 1;
          // The end is filled in when the closer is found or, for an unclosed comment, by
          // RescanComments.
          pending = {line, static_cast<int>(i), line, 0, static_cast<std::uint8_t>(k + 1)};
          i += rules_.blockPairs[k].first.size();
          matched = true;
        }
      }
      // A start character that begins nothing here, such as the "/" of a division, is passed
      // alone.
      if (!matched) ++i;
    }
  }

 private:
  void Mark(const std::string& opener) {
    if (!opener.empty()) starts_[static_cast<unsigned char>(opener[0])] = true;
  }
  std::size_t SkipLiteral(std::string_view t, std::size_t i) const {
    char quote = t[i++];
    while (i < t.size() && t[i] != quote) i += (rules_.escape && t[i] == rules_.escape) ? 2 : 1;
    // The min keeps the result inside the line when the literal is unclosed or ends on an escape.
    return std::min(i + 1, t.size());
  }

  const CommentRules& rules_;
  CommentRanges& out_;
  std::array<bool, 256> starts_{};
};

// Whether an old span runs on past the end of line L, and its kind.
const CommentRange* ContinuingPast(const CommentRanges& spans, int line) {
  // The range just before the first one starting after `line` is the last one starting on or
  // before it. Since ranges never overlap, only it can run past. For line -1 there is none.
  auto it = std::upper_bound(spans.begin(), spans.end(), line,
                             [](int l, const CommentRange& s) { return l < s.startLine; });
  if (it == spans.begin()) return nullptr;
  --it;
  return it->endLine > line ? &*it : nullptr;
}

}  // namespace

void ScanCommentLine(const CommentRules& rules, int line, std::string_view text, int& open,
                     CommentRange& pending, CommentRanges& out) {
  LineScanner(rules, out).Line(line, text, open, pending);
}

std::uint8_t CommentKindAt(const CommentRules& rules, std::string_view line, int column) {
  if (column < 0 || static_cast<std::size_t>(column) > line.size()) return 0;
  for (std::size_t k = 0; k < rules.blockPairs.size(); ++k)
    if (line.substr(static_cast<std::size_t>(column)).starts_with(rules.blockPairs[k].first))
      return static_cast<std::uint8_t>(k + 1);
  return 0;
}

void RescanComments(const CommentRules& rules, const LineSource& lines, CommentRanges& spans,
                    int first, int last) {
  int count = lines.Count();
  if (first < 0) {
    spans.clear();
    first = 0;
    last = count - 1;
  }
  // An empty text clamps first to 0.
  first = std::clamp(first, 0, std::max(count - 1, 0));
  // A comment running into the range is read again from its start.
  while (const CommentRange* into = ContinuingPast(spans, first - 1)) first = into->startLine;

  CommentRanges fresh;
  LineScanner scanner(rules, fresh);
  int open = 0;
  CommentRange pending;
  int line = first;
  const CommentRange* adopted = nullptr;
  // The scan goes on past `last` until the text below reads as before.
  for (; line < count; ++line) {
    scanner.Line(line, lines.Line(line), open, pending);
    if (line < last) continue;
    const CommentRange* old = ContinuingPast(spans, line);
    // Nothing is open here and nothing old ran past this line, so the lines below keep their old
    // ranges.
    if (open == 0 && !old) break;
    // The same kind of comment was open before, so the rest of it is unchanged and its old end is
    // reused.
    if (open != 0 && old && old->kind == open) {
      adopted = old;  // the comment open here ends where it ended before
      break;
    }
  }
  if (open != 0) {
    if (adopted) {
      pending.endLine = adopted->endLine;
      pending.endColumn = adopted->endColumn;
    } else {
      // An unclosed comment runs to the end of the text.
      pending.endLine = std::max(count - 1, 0);
      pending.endColumn = count > 0 ? static_cast<int>(lines.Line(count - 1).size()) : 0;
    }
    fresh.push_back(pending);
  }
  // `line` equals count when the loop ran off the end, so it is clamped to the last line.
  int stop = std::min(line, count - 1);
  // The old ranges starting from `first` through `stop` are the ones the fresh scan replaced.
  auto from = std::lower_bound(spans.begin(), spans.end(), first,
                               [](const CommentRange& s, int l) { return s.startLine < l; });
  auto to = std::upper_bound(from, spans.end(), stop,
                             [](int l, const CommentRange& s) { return l < s.startLine; });
  // An unclosed comment reaching the end of the text covers every old range after it.
  if (open != 0 && !adopted) to = spans.end();
  spans.insert(spans.erase(from, to), fresh.begin(), fresh.end());
}

}  // namespace mirel
