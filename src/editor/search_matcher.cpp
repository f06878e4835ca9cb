/*
 * Finds plain-text or expression matches within one line. Candidate gives the leftmost raw match
 * from a column. First retries past each candidate that fails the whole-word test. Last scans
 * leftwards for plain text, or keeps the last fitting forward match for an expression. Case
 * folding touches only a to z: the pattern is folded once in the constructor, and line characters
 * are folded as they are compared.
 */
#include "editor/search_matcher.h"

#include <algorithm>

namespace mirel {

const WordTable& IdentifierCharacters() {
  // Built on the first call and indexed by unsigned byte value.
  static const WordTable table = [] {
    WordTable t{};
    for (int c = 0; c < 256; ++c)
      t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return t;
  }();
  return table;
}

SearchMatcher::SearchMatcher(std::string text, bool ignoreCase, bool wholeWords, const WordTable& words)
    : text_(std::move(text)), ignoreCase_(ignoreCase), wholeWords_(wholeWords), words_(words) {
  if (ignoreCase_) std::transform(text_.begin(), text_.end(), text_.begin(), FoldAZ);
}

SearchMatcher::SearchMatcher(const Regex& regex, bool wholeWords, const WordTable& words)
    : regex_(&regex), wholeWords_(wholeWords), words_(words) {}

bool SearchMatcher::PlainAt(std::string_view line, int at) const {
  // The whole text must fit from at: in a line of 10 with a text of 4, at 7 fails.
  if (at + text_.size() > line.size()) return false;
  if (!ignoreCase_) return line.compare(static_cast<std::size_t>(at), text_.size(), text_) == 0;
  for (std::size_t i = 0; i < text_.size(); ++i)
    if (FoldAZ(line[static_cast<std::size_t>(at) + i]) != text_[i]) return false;
  return true;
}

bool SearchMatcher::WholeWord(std::string_view line, LineMatch m) const {
  auto word = [&](int at) {
    // A neighbour outside the line counts as a non-word character, so matches at the line's ends
    // pass on that side.
    return at >= 0 && at < static_cast<int>(line.size()) && words_[static_cast<unsigned char>(line[at])];
  };
  return !word(m.column - 1) && !word(m.End());
}

// The leftmost match at or after from, whole words aside.
std::optional<LineMatch> SearchMatcher::Candidate(std::string_view line, int from) const {
  const int n = static_cast<int>(line.size());
  if (from > n) return std::nullopt;
  if (regex_) {
    RegexMatch m;
    if (regex_->Search(line, static_cast<std::size_t>(from), &m) != RegexResult::kMatch) return std::nullopt;
    return LineMatch{m.offset, m.length};
  }
  // The rightmost column at which the text can still start.
  const int last = n - static_cast<int>(text_.size());
  if (!ignoreCase_) {
    std::size_t at = line.find(text_, static_cast<std::size_t>(from));
    if (at == std::string_view::npos) return std::nullopt;
    return LineMatch{static_cast<int>(at), static_cast<int>(text_.size())};
  }
  for (int at = from; at <= last; ++at)
    if (PlainAt(line, at)) return LineMatch{at, static_cast<int>(text_.size())};
  return std::nullopt;
}

std::optional<LineMatch> SearchMatcher::First(std::string_view line, int from) const {
  for (int at = from; at <= static_cast<int>(line.size());) {
    std::optional<LineMatch> m = Candidate(line, at);
    if (!m || !wholeWords_ || WholeWord(line, *m)) return m;
    // Retries one column past the rejected start. For "aa" in "aaa aa", the candidates at 0 and 1
    // fail, then the one at 4 passes.
    at = m->column + 1;
  }
  return std::nullopt;
}

std::optional<LineMatch> SearchMatcher::Last(std::string_view line, int limit) const {
  limit = std::min(limit, static_cast<int>(line.size()));
  if (!regex_) {
    // Compared from the limit leftwards: the nearest match before it comes first.
    for (int at = limit - static_cast<int>(text_.size()); at >= 0; --at) {
      LineMatch m{at, static_cast<int>(text_.size())};
      if (PlainAt(line, at) && (!wholeWords_ || WholeWord(line, m))) return m;
    }
    return std::nullopt;
  }
  // An expression only runs forwards: the last of its matches that fits wins.
  std::optional<LineMatch> best;
  for (int at = 0; at < limit;) {
    std::optional<LineMatch> m = First(line, at);
    if (!m || m->column >= limit) break;
    // A match that starts before the limit but runs past it is skipped, yet later starts are still
    // tried.
    if (m->End() <= limit) best = m;
    at = m->column + 1;
  }
  return best;
}

}  // namespace mirel
