#include "editor/regex_state_sets.h"

#include <cstring>

namespace mirel {

RegexStateSets::RegexStateSets(const Regex& regex, std::string_view text)
    : re_(regex), text_(text), n_(static_cast<int>(text.size())),
      seen_(2 * regex.program_.size(), 0) {}

bool RegexStateSets::Takes(const Regex::Inst& in, Regex::Op atom, int pos) const {
  if (pos >= n_) return false;
  auto c = static_cast<std::uint8_t>(text_[pos]);
  switch (atom) {
    case Regex::Op::kChar: return c == in.c;
    case Regex::Op::kAny: return true;
    default: return (re_.sets_[in.x][c >> 6] >> (c & 63)) & 1;
  }
}

void RegexStateSets::Add(std::vector<State>& list, int pc, int pos, RegexCaptures caps,
                         bool again) {
  // The chains of steps without a character are as long as the program, which is small.
  const Regex::Inst& in = re_.program_[pc];
  // A "+" met anew owes its first character; one that took a character owes nothing.
  const bool owesOne = in.op == Regex::Op::kStar && in.min == 1 && !again;
  const int key = 2 * pc + (owesOne ? 1 : 0);
  if (seen_[key] == pos + 1) return;
  seen_[key] = pos + 1;
  switch (in.op) {
    case Regex::Op::kJmp: Add(list, in.x, pos, caps); return;
    case Regex::Op::kSplit:
      Add(list, in.x, pos, caps);
      Add(list, in.y, pos, caps);
      return;
    case Regex::Op::kSave:
      caps[in.x] = pos;
      Add(list, pc + 1, pos, caps);
      return;
    case Regex::Op::kBol:
      if (pos == 0) Add(list, pc + 1, pos, caps);
      return;
    case Regex::Op::kEol:
      if (pos == n_) Add(list, pc + 1, pos, caps);
      return;
    case Regex::Op::kStar:
      // Another character first (the longer run), then what follows the star.
      list.push_back({key, caps});
      if (!owesOne) Add(list, pc + 1, pos, caps);
      return;
    default: list.push_back({key, caps}); return;
  }
}

bool RegexStateSets::Search(int from, RegexCaptures& caps) {
  std::vector<State> now, next;
  bool matched = false;
  const Regex::Inst* program = re_.program_.data();
  for (int pos = from; pos <= n_; ++pos) {
    if (!matched) {
      // A later start is the least preferred.
      RegexCaptures start;
      start.fill(-1);
      start[0] = pos;
      Add(now, 0, pos, start);
    }
    if (now.empty()) {
      if (matched) break;
      continue;
    }
    next.clear();
    for (State& s : now) {
      int pc = s.key / 2;
      const Regex::Inst& in = program[pc];
      if (in.op == Regex::Op::kMatch) {
        // Every state after this one is less preferred than the match.
        caps = s.caps;
        caps[1] = pos;
        matched = true;
        break;
      }
      if (in.op == Regex::Op::kStar) {
        if (Takes(in, in.atom, pos)) Add(next, pc, pos + 1, s.caps, true);
      } else if (Takes(in, in.op, pos)) {
        Add(next, pc + 1, pos + 1, s.caps);
      }
    }
    std::swap(now, next);
  }
  return matched;
}

}  // namespace mirel
