#pragma once
// The search by a deterministic automaton behind Regex::Search (for the matcher files only).
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "editor/regex.h"

namespace mirel {

// Where backtracking would take long, the program's states are advanced as ordered sets, and
// each set met is remembered with its moves by byte, so that a line costs a table look-up per
// byte (plus carrying the start positions of the live states) once the sets are known. The
// order of each set is the order of preference of backtracking and everything after a match
// is dropped, so the match found is the one backtracking would find. The sets are kept in the
// Regex from line to line; past kMaxSets they are forgotten and found again.
class RegexDfa {
 public:
  // The leftmost match of regex (always the same one) starting at or after from, as
  // [*start, *end); false when there is none.
  bool Search(const Regex& regex, std::string_view text, int from, int* start, int* end);

 private:
  static constexpr std::size_t kMaxSets = 4096, kMaxMoves = 65536;
  struct Set {
    std::vector<int> keys;  // instruction x 2 (+ 1 for a "+" owing its first character)
    bool matchSeen = false;  // a match was found before: no later start joins
    bool endsInMatch = false;
    std::array<int, 256> moves;  // index into moves_, -1 while unknown
  };
  struct Move {
    int to;
    std::vector<int> from;  // per key of the new set, the key of the old set it came from, or -1
  };
  // Appends the keys reached from pc without taking a character, in order of preference.
  void Follow(int pc, bool again, bool atStart, bool atEnd, int origin, std::vector<int>& keys,
              std::vector<int>& origins);
  // Everything after a match is less preferred than it: it goes.
  void CutAfterMatch(std::vector<int>& keys, std::vector<int>& origins) const;
  int SetOf(std::vector<int> keys, bool matchSeen);
  int Initial(bool atStart);
  const Move& MoveOf(int set, unsigned char byte);
  bool Takes(const Regex::Inst& in, Regex::Op atom, unsigned char c) const;
  bool EndReachesMatch(int pc, bool atStart);
  bool Full() const { return sets_.size() > kMaxSets || moves_.size() > kMaxMoves; }
  void Forget();

  const Regex* re_ = nullptr;
  std::vector<Set> sets_;
  std::vector<Move> moves_;
  std::map<std::pair<bool, std::vector<int>>, int> index_;
  std::array<int, 2> initial_{-1, -1};
  std::vector<int> seen_;  // per key: the mark of the last closure it joined
  int mark_ = 0;
};

}  // namespace mirel
