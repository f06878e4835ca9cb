// Running a compiled expression over a line: leftmost match, backtracking over
// alternatives and repetitions with an explicit stack, so a long line cannot exhaust the
// call stack.
//
// Bound: a state (instruction, position) from which the rest of the program failed fails
// again however it is reached, since nothing but the position decides the outcome (there
// are no back references, and no loop can go round without taking a character). Every
// loop and join of the program passes a choice point, and each choice point records the
// positions it has been tried at, for all start positions of the search together. So a
// search takes at most (choice points x (line length + 1)) visits, each followed by a
// straight run of at most the program's length and, at a star, the scan of its run. Each
// star remembers its last run, so a star met at every position of one run (the usual
// case) scans it once; only contrived expressions can make the scans quadratic in the
// line length, never exponential. When the table would pass RegexTuning::memoBitLimit bits
// the search runs without it. Either way it has an allowance of steps for the line; past it
// the search goes on from the same start position by an automaton of state sets
// (regex_dfa.h), a table look-up per byte, and the groups of its match by the state sets
// themselves (regex_state_sets.h), bounded by the program's length times the match's.
#include <climits>
#include <cstring>

#include "editor/regex.h"
#include "editor/regex_dfa.h"
#include "editor/regex_state_sets.h"

namespace mirel {

namespace {

struct Frame {
  enum Kind : std::uint8_t { kTry, kGiveBack, kRestore };
  Kind kind;
  int pc;   // kRestore: the slot
  int pos;  // kRestore: its old value; kGiveBack: the highest position not yet given back to
  int low;  // kGiveBack: the lowest position the star may end at
};

// What a star has learnt about the line: its atom matches every character of
// [runStart, runEnd), and its continuation has been tried at every position of
// [triedLow, triedHigh] (empty while triedLow > triedHigh).
struct StarState {
  int runStart = INT_MAX;
  int runEnd = 0;
  int triedLow = 1;
  int triedHigh = 0;
};

}  // namespace

class RegexMatcher {
 public:
  RegexMatcher(const Regex& regex, std::string_view text, const RegexTuning& tuning)
      : re_(regex), text_(text), n_(static_cast<int>(text.size())), tuning_(tuning),
        stepAllowance_(tuning.backtrackStepsPerByte == 0
                           ? 0
                           : tuning.backtrackStepsPerByte * (text.size() + 1) + kFixedSteps) {}

  RegexResult Search(std::size_t from, RegexMatch* match) {
    // Positions are ints; a line of a gigabyte is refused rather than searched wrongly.
    if (text_.size() >= INT_MAX / 2) return RegexResult::kTooComplex;
    if (from > text_.size()) return RegexResult::kNoMatch;
    bool aids = tuning_.searchAids;
    if (aids && re_.anchored_ && from != 0) return RegexResult::kNoMatch;
    if (aids && !re_.literal_.empty() && text_.find(re_.literal_, from) == std::string_view::npos) {
      return RegexResult::kNoMatch;
    }
    for (int start = static_cast<int>(from); start <= n_; ++start) {
      if (aids && re_.firstChar_ >= 0) {
        const void* hit = start < n_ ? std::memchr(text_.data() + start, re_.firstChar_, n_ - start) : nullptr;
        if (!hit) break;
        start = static_cast<int>(static_cast<const char*>(hit) - text_.data());
      } else if (aids && re_.hasStartBytes_) {
        while (start < n_ && !InSet(re_.startBytes_, text_[start])) ++start;
        if (start == n_) break;  // every match takes a character
      }
      if (Run(start)) {
        Fill(match);
        return RegexResult::kMatch;
      }
      if (outOfSteps_) return SearchWithoutBacktracking(start, match);
      if (aids && re_.anchored_) break;
    }
    return RegexResult::kNoMatch;
  }

 private:
  using Op = Regex::Op;
  // Steps every line is allowed besides those per byte, so that short lines never switch.
  static constexpr std::uint64_t kFixedSteps = 256;

  // The automaton finds where the match lies; its groups, when there are any, come from the
  // state sets run from its start.
  RegexResult SearchWithoutBacktracking(int start, RegexMatch* match) {
    if (!re_.dfa_.dfa) re_.dfa_.dfa = std::make_shared<RegexDfa>();
    int from = 0, to = 0;
    if (!re_.dfa_.dfa->Search(re_, text_, start, &from, &to)) return RegexResult::kNoMatch;
    caps_.fill(-1);
    caps_[0] = from;
    caps_[1] = to;
    if (re_.groups_ > 0) RegexStateSets(re_, text_).Search(from, caps_);
    Fill(match);
    return RegexResult::kMatch;
  }

  // The tables are set up at the first start position tried, so that the many lines
  // the search aids rule out cost nothing.
  void Prepare() {
    prepared_ = true;
    std::size_t bits = static_cast<std::size_t>(re_.memoRows_) * (text_.size() + 1);
    useMemo_ = re_.memoRows_ > 0 && bits <= tuning_.memoBitLimit;
    if (useMemo_) re_.memo_.assign((bits + 63) / 64, 0);
    stars_.resize(re_.memoRows_);
  }

  bool Run(int start) {
    if (!prepared_) Prepare();
    caps_.fill(-1);
    caps_[0] = start;
    stack_.clear();
    stack_.push_back({Frame::kTry, 0, start, 0});
    while (!stack_.empty()) {
      Frame frame = stack_.back();
      stack_.pop_back();
      int pc = frame.pc;
      int pos = frame.pos;
      if (frame.kind == Frame::kRestore) {
        caps_[pc] = pos;
        continue;
      }
      if (frame.kind == Frame::kGiveBack) {
        pos = NextToTry(pc, frame.pos, frame.low);
        if (pos < 0) continue;
        if (pos > frame.low) stack_.push_back({Frame::kGiveBack, pc, pos - 1, frame.low});
        ++pc;
      }
      if (Thread(pc, pos)) return true;
      if (outOfSteps_) return false;
    }
    return false;
  }

  // Runs one line of execution until it matches (true) or ends; choices it meets are
  // left on the stack.
  bool Thread(int pc, int pos) {
    for (;;) {
      if (++steps_ > stepAllowance_) {
        outOfSteps_ = true;
        return false;
      }
      const Regex::Inst& in = re_.program_[pc];
      if (in.memo >= 0 && useMemo_ && !FirstVisit(in.memo, pos)) return false;
      switch (in.op) {
        case Op::kChar:
        case Op::kAny:
        case Op::kSet:
          if (pos >= n_ || !AtomMatches(in.op, in, text_[pos])) return false;
          ++pc;
          ++pos;
          break;
        case Op::kBol:
          if (pos != 0) return false;
          ++pc;
          break;
        case Op::kEol:
          if (pos != n_) return false;
          ++pc;
          break;
        case Op::kSplit:
          stack_.push_back({Frame::kTry, in.y, pos, 0});
          pc = in.x;
          break;
        case Op::kJmp: pc = in.x; break;
        case Op::kSave:
          stack_.push_back({Frame::kRestore, in.x, caps_[in.x], 0});
          caps_[in.x] = pos;
          ++pc;
          break;
        case Op::kStar: {
          int end = RunEnd(pc, pos);
          if (end - pos < in.min) return false;
          // The give-back frame tries the longest run first.
          stack_.push_back({Frame::kGiveBack, pc, end, pos + in.min});
          return false;
        }
        case Op::kMatch: caps_[1] = pos; return true;
      }
    }
  }

  bool AtomMatches(Op atom, const Regex::Inst& in, char ch) const {
    auto c = static_cast<std::uint8_t>(ch);
    switch (atom) {
      case Op::kChar: return c == in.c;
      case Op::kAny: return true;
      default: return InSet(re_.sets_[in.x], ch);
    }
  }

  static bool InSet(const Regex::CharSet& set, char ch) {
    auto c = static_cast<std::uint8_t>(ch);
    return (set[c >> 6] >> (c & 63)) & 1;
  }

  // Where a star starting at pos stops: the end of the run of its atom.
  int RunEnd(int pc, int pos) {
    const Regex::Inst& in = re_.program_[pc];
    StarState& star = stars_[in.memo];
    if (pos >= star.runStart && pos <= star.runEnd) return star.runEnd;
    int end = pos;
    while (end < n_ && AtomMatches(in.atom, in, text_[end])) {
      ++steps_;  // scans count against the allowance like every other step
      // Met the run already known: it goes on to that run's end. Stars given back one
      // position at a time land here, so the run is not walked again each time.
      if (++end == star.runStart) {
        end = star.runEnd;
        break;
      }
    }
    star.runStart = pos;
    star.runEnd = end;
    return end;
  }

  // The highest position in [low, high] where the star's continuation has not been tried
  // yet, or -1. Skipping the interval already tried keeps a star met at every start
  // position of a long run from walking that run again each time.
  int NextToTry(int pc, int high, int low) {
    if (!useMemo_) return high >= low ? high : -1;
    StarState& star = stars_[re_.program_[pc].memo];
    int next = re_.program_[pc + 1].memo;
    int q = high;
    while (q >= low) {
      ++steps_;
      if (q >= star.triedLow && q <= star.triedHigh) {
        q = star.triedLow - 1;
      } else if (Visited(next, q)) {
        --q;
      } else {
        break;
      }
    }
    if (q < low) return -1;
    if (q + 1 == star.triedLow) {
      star.triedLow = q;
    } else if (q == star.triedHigh + 1) {
      star.triedHigh = q;
    } else {
      star.triedLow = star.triedHigh = q;
    }
    return q;
  }

  std::size_t Bit(int row, int pos) const {
    return static_cast<std::size_t>(row) * (text_.size() + 1) + static_cast<std::size_t>(pos);
  }
  bool Visited(int row, int pos) const {
    std::size_t bit = Bit(row, pos);
    return (re_.memo_[bit >> 6] >> (bit & 63)) & 1;
  }
  bool FirstVisit(int row, int pos) {
    std::size_t bit = Bit(row, pos);
    std::uint64_t mask = std::uint64_t{1} << (bit & 63);
    if (re_.memo_[bit >> 6] & mask) return false;
    re_.memo_[bit >> 6] |= mask;
    return true;
  }

  void Fill(RegexMatch* match) const {
    *match = RegexMatch{};
    match->offset = caps_[0];
    match->length = caps_[1] - caps_[0];
    for (int g = 0; g <= re_.groups_; ++g) {
      if (caps_[2 * g] >= 0 && caps_[2 * g + 1] >= 0) match->groups[g] = {caps_[2 * g], caps_[2 * g + 1]};
    }
  }

  const Regex& re_;
  std::string_view text_;
  int n_;
  const RegexTuning& tuning_;
  bool prepared_ = false;
  bool useMemo_ = false;
  bool outOfSteps_ = false;
  std::uint64_t steps_ = 0;
  std::uint64_t stepAllowance_;
  RegexCaptures caps_{};
  std::vector<Frame> stack_;
  std::vector<StarState> stars_;
};

RegexResult Regex::Search(std::string_view text, std::size_t from, RegexMatch* match,
                          const RegexTuning& tuning) const {
  return RegexMatcher(*this, text, tuning).Search(from, match);
}

}  // namespace mirel
