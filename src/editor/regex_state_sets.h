#pragma once
// The search by state sets behind Regex::Search (for the matcher files only).
#include <array>
#include <string_view>
#include <vector>

#include "editor/regex.h"

namespace mirel {

using RegexCaptures = std::array<int, 2 * (kRegexMaxGroups + 1)>;

// Advances every live state of the program together over the line, one position at a time
// (a Pike machine). A state (instruction, position) is taken at most once, so a search costs at
// most (program length x (line length + 1)) steps whatever the expression. States keep the order
// of preference of backtracking (the preferred branch of a choice first, a star's longer run
// first, an earlier start first), so both find the same match with the same groups.
class RegexStateSets {
 public:
  RegexStateSets(const Regex& regex, std::string_view text);
  // The leftmost match starting at or after from; false when there is none.
  bool Search(int from, RegexCaptures& caps);

 private:
  struct State {
    int key;  // instruction x 2, + 1 for a "+" that still owes its first character
    RegexCaptures caps;
  };
  // Follows the steps that take no character from the instruction at pc, in order of
  // preference, putting every state that waits for a character (or matches) on list.
  // again: a star that took a character comes back to itself.
  void Add(std::vector<State>& list, int pc, int pos, RegexCaptures caps, bool again = false);
  bool Takes(const Regex::Inst& in, Regex::Op atom, int pos) const;

  const Regex& re_;
  std::string_view text_;
  int n_;
  std::vector<int> seen_;  // per key: the position + 1 it was last added at
};

}  // namespace mirel
