/*
 * Runs the regex program as a lazily built automaton. Initial and MoveOf build ordered state sets:
 * Follow adds the steps that take no byte, CutAfterMatch drops what follows a match, and SetOf
 * interns the result by keys and matchSeen, caching each set's move per byte. Search steps through
 * the line with one MoveOf per byte and carries each live state's start position through the
 * move's from list. At the line's end, states waiting on end of line can still finish through
 * EndReachesMatch. When the tables pass their limits, Forget drops them and they are built again
 * on demand.
 */
#include "editor/regex_dfa.h"

namespace mirel {

bool RegexDfa::Takes(const Regex::Inst& in, Regex::Op atom, unsigned char c) const {
  switch (atom) {
    case Regex::Op::kChar: return c == in.c;
    case Regex::Op::kAny: return true;
    // Sets are 256-bit masks in four 64-bit words: byte 65 reads word 1 (65 >> 6), bit 1 (65 &
    // 63).
    default: return (re_->sets_[in.x][c >> 6] >> (c & 63)) & 1;
  }
}

void RegexDfa::Follow(int pc, bool again, bool atStart, bool atEnd, int origin,
                      std::vector<int>& keys, std::vector<int>& origins) {
  const Regex::Inst& in = re_->program_[pc];
  // A "+" entered afresh must still take one character, so it gets the odd key 2*pc+1 and stays
  // apart from the same star after it took one (again), which may already go on past it.
  const bool owesOne = in.op == Regex::Op::kStar && in.min == 1 && !again;
  const int key = 2 * pc + (owesOne ? 1 : 0);
  // seen_ holds the mark_ of the closure that last reached a key, so bumping mark_ empties it
  // without clearing; a key reached twice keeps only its first, more preferred place.
  if (seen_[key] == mark_) return;
  seen_[key] = mark_;
  auto keep = [&] {
    keys.push_back(key);
    origins.push_back(origin);
  };
  switch (in.op) {
    case Regex::Op::kJmp: Follow(in.x, false, atStart, atEnd, origin, keys, origins); return;
    case Regex::Op::kSplit:
      Follow(in.x, false, atStart, atEnd, origin, keys, origins);
      Follow(in.y, false, atStart, atEnd, origin, keys, origins);
      return;
    case Regex::Op::kSave: Follow(pc + 1, false, atStart, atEnd, origin, keys, origins); return;
    case Regex::Op::kBol:
      if (atStart) Follow(pc + 1, false, atStart, atEnd, origin, keys, origins);
      return;
    case Regex::Op::kEol:
      // Waits for the end of the line, which a move by a byte never reaches.
      if (atEnd) Follow(pc + 1, false, atStart, atEnd, origin, keys, origins);
      else keep();
      return;
    case Regex::Op::kStar:
      keep();
      // The star's own key goes in first, so taking another character (the longer run) is
      // preferred to its continuation, as in backtracking.
      if (!owesOne) Follow(pc + 1, false, atStart, atEnd, origin, keys, origins);
      return;
    // Character, any, set and match instructions wait for a byte or end the match, so they are
    // kept as they are.
    default: keep(); return;
  }
}

void RegexDfa::CutAfterMatch(std::vector<int>& keys, std::vector<int>& origins) const {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (re_->program_[keys[i] / 2].op == Regex::Op::kMatch) {
      // The match key stays last, which is why endsInMatch and Search only look at the final key.
      keys.resize(i + 1);
      origins.resize(i + 1);
      return;
    }
  }
}

void RegexDfa::Forget() {
  sets_.clear();
  moves_.clear();
  index_.clear();
  // initial_ holds indices into sets_, so it is reset with them; seen_ is kept, as its size
  // depends only on the program.
  initial_ = {-1, -1};
}

int RegexDfa::SetOf(std::vector<int> keys, bool matchSeen) {
  // Sets are told apart by matchSeen too: the same keys move differently when no match was seen,
  // since a new start then joins.
  auto found = index_.find({matchSeen, keys});
  if (found != index_.end()) return found->second;
  Set set;
  set.keys = std::move(keys);
  set.matchSeen = matchSeen;
  set.endsInMatch =
      !set.keys.empty() && re_->program_[set.keys.back() / 2].op == Regex::Op::kMatch;
  set.moves.fill(-1);
  sets_.push_back(std::move(set));
  index_[{matchSeen, sets_.back().keys}] = static_cast<int>(sets_.size()) - 1;
  return static_cast<int>(sets_.size()) - 1;
}

int RegexDfa::Initial(bool atStart) {
  int& id = initial_[atStart ? 1 : 0];
  if (id >= 0) return id;
  // seen_ is given two slots per instruction on first use, one for each key.
  if (seen_.empty()) seen_.assign(2 * re_->program_.size(), 0);
  std::vector<int> keys, origins;
  ++mark_;
  // Origin -1 everywhere: every state of the first set starts at from.
  Follow(0, false, atStart, false, -1, keys, origins);
  CutAfterMatch(keys, origins);
  return id = SetOf(std::move(keys), false);
}

const RegexDfa::Move& RegexDfa::MoveOf(int set, unsigned char byte) {
  // A move already computed costs a single look-up.
  if (sets_[set].moves[byte] >= 0) return moves_[sets_[set].moves[byte]];
  std::vector<int> keys, origins;
  ++mark_;
  const Set& from = sets_[set];
  for (std::size_t i = 0; i < from.keys.size(); ++i) {
    int pc = from.keys[i] / 2;
    const Regex::Inst& in = re_->program_[pc];
    // origin is the state's index in the old set, so Search can carry that state's start position
    // across the move.
    int origin = static_cast<int>(i);
    if (in.op == Regex::Op::kStar) {
      // A star that takes the byte comes back to itself with again set, so a "+" no longer owes
      // its character and its continuation is followed too.
      if (Takes(in, in.atom, byte)) Follow(pc, true, false, false, origin, keys, origins);
    } else if (in.op == Regex::Op::kChar || in.op == Regex::Op::kAny || in.op == Regex::Op::kSet) {
      if (Takes(in, in.op, byte)) Follow(pc + 1, false, false, false, origin, keys, origins);
    }
  }
  // matchSeen sticks once any earlier set ended in a match.
  bool matchSeen = from.matchSeen || from.endsInMatch;
  // A later start is the least preferred, and none joins once a match was found.
  if (!matchSeen) Follow(0, false, false, false, -1, keys, origins);
  CutAfterMatch(keys, origins);
  int to = SetOf(std::move(keys), matchSeen);
  // The move's from list is the origins list, parallel to the new set's keys.
  moves_.push_back({to, std::move(origins)});
  sets_[set].moves[byte] = static_cast<int>(moves_.size()) - 1;
  return moves_.back();
}

bool RegexDfa::EndReachesMatch(int pc, bool atStart) {
  std::vector<int> keys, origins;
  ++mark_;
  // With atEnd set, "$" passes and the rest of the program is followed to see whether a match is
  // reached.
  Follow(pc + 1, false, atStart, true, -1, keys, origins);
  for (int key : keys)
    if (re_->program_[key / 2].op == Regex::Op::kMatch) return true;
  return false;
}

bool RegexDfa::Search(const Regex& regex, std::string_view text, int from, int* start,
                      int* end) {
  re_ = &regex;
  // Tables left full by an earlier line are dropped before this one starts.
  if (Full()) Forget();
  const int n = static_cast<int>(text.size());
  // Only a search from position 0 can pass "^"; MoveOf follows with atStart false, so later starts
  // never pass it.
  int set = Initial(from == 0);
  // The start position of each live state, in the order of the set's keys.
  std::vector<int> starts(sets_[set].keys.size(), from), next;
  int found = -1;
  int pos = from;
  for (;; ++pos) {
    const Set& now = sets_[set];
    if (now.endsInMatch) {
      // The match is the set's last key, so its start is starts.back(); the walk goes on because
      // states ahead of it are preferred, and a match later reached from them replaces this one.
      found = starts.back();
      *end = pos;
    }
    // Stops at the end of the line, or once a match was seen and no state is left; an empty set
    // with no match seen still goes on, as the next move adds a new start.
    if (pos == n || (now.keys.empty() && now.matchSeen)) break;
    if (Full()) {
      // Forgetting renumbers the sets: this one is found again by its keys.
      std::vector<int> keys = now.keys;
      bool matchSeen = now.matchSeen;
      Forget();
      set = SetOf(std::move(keys), matchSeen);
    }
    const Move& move = MoveOf(set, static_cast<unsigned char>(text[pos]));
    next.resize(move.from.size());
    for (std::size_t i = 0; i < move.from.size(); ++i)
      next[i] = move.from[i] >= 0 ? starts[move.from[i]] : pos + 1;
    starts.swap(next);
    set = move.to;
  }
  if (pos == n) {
    // At the end of the line a state waiting for "$" goes on; the first that matches wins.
    const Set& last = sets_[set];
    // Keys ahead of the match key are more preferred, so the first "$" state that reaches a match
    // replaces it; nothing after the match key is tried.
    for (std::size_t i = 0; i < last.keys.size(); ++i) {
      const Regex::Inst& in = re_->program_[last.keys[i] / 2];
      if (in.op == Regex::Op::kMatch) break;
      // When n is 0, the end of the line is also its start, so "^" can pass there too.
      if (in.op == Regex::Op::kEol && EndReachesMatch(last.keys[i] / 2, n == 0)) {
        found = starts[i];
        *end = n;
        break;
      }
    }
  }
  if (found < 0) return false;
  *start = found;
  return true;
}

}  // namespace mirel
