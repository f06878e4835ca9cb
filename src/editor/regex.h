#pragma once
// The regular-expression engine of search and replace: egrep syntax compiled to a small
// program, matched by backtracking within one line of text, or, where backtracking would take
// long, by advancing the set of program states over the line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace mirel {

class RegexDfa;

enum class RegexError : std::uint8_t {
  kNone,
  kBadExpression,      // 4553: program too large, "|" or ")" where an atom belongs, "**"
  kTooManyGroups,      // 4554: a tenth "("
  kMismatchedParens,   // 4555: a missing or an extra ")"
  kEmptyStarOperand,   // 4556 naming "*": "*" on something that can match nothing
  kEmptyPlusOperand,   // 4556 naming "+"
  kInvalidRange,       // 4557: "[z-a]"
  kTrailingBackslash,  // 4558
  kNothingToRepeat,    // "?*+ followed by nothing"
  kUnclosedSet,        // "[" without its "]"
  kTooLong,            // the compiled program would reach kRegexProgramLimit bytes
};

// The text shown for a compile error.
std::string RegexErrorText(RegexError error);

inline constexpr int kRegexMaxGroups = 9;
// The compiled program must stay below this many bytes.
inline constexpr std::size_t kRegexProgramLimit = 32767;

// Where a match and its groups lie, as byte offsets into the searched text. Group 0 is the
// whole match; a group that took no part in the match has start and end -1.
struct RegexSpan {
  int start = -1;
  int end = -1;
};
struct RegexMatch {
  int offset = -1;
  int length = 0;
  std::array<RegexSpan, kRegexMaxGroups + 1> groups;
};

enum class RegexResult : std::uint8_t {
  kNoMatch,
  kMatch,
  // The search gave up: the line passes a gigabyte. Callers treat it as "no match".
  kTooComplex,
};

// How a search runs. The defaults are what the editor uses; tests switch the aids off or
// shrink the limits to check that the results do not depend on them.
struct RegexTuning {
  bool searchAids = true;
  // Largest table of tried (instruction, position) states, in bits.
  std::size_t memoBitLimit = std::size_t{1} << 28;
  // Backtracking steps allowed per byte of the line before the search goes on by an automaton
  // of state sets, which takes a bounded number of steps per byte whatever the expression;
  // 0 uses the automaton from the start.
  std::uint64_t backtrackStepsPerByte = 2;
};

class Regex {
 public:
  // The compiled expression, or none with *error set.
  static std::optional<Regex> Compile(std::string_view pattern, RegexError* error);

  // Finds the leftmost match starting at or after `from`. "^" matches only at offset 0 of
  // `text` and "$" only at its end. One Regex serves one thread at a time (scratch space).
  RegexResult Search(std::string_view text, std::size_t from, RegexMatch* match,
                     const RegexTuning& tuning = {}) const;

  int groupCount() const { return groups_; }
  std::size_t programBytes() const;
  // The search aids worked out at compile time.
  int firstChar() const { return firstChar_; }  // -1 when there is none
  bool anchored() const { return anchored_; }
  const std::string& requiredLiteral() const { return literal_; }

  // Program instructions (public for the compiler and matcher files only).
  enum class Op : std::uint8_t { kChar, kAny, kSet, kBol, kEol, kSplit, kJmp, kSave, kStar, kMatch };
  struct Inst {
    Op op;
    Op atom = Op::kChar;   // kStar: the repeated atom, kChar, kAny or kSet
    std::uint8_t c = 0;    // kChar, and kStar of a character
    std::uint8_t min = 0;  // kStar: the least count, 0 or 1
    int x = 0;             // kSplit/kJmp: the preferred target; kSet/kStar: set index; kSave: slot
    int y = 0;             // kSplit: the other target
    int memo = -1;         // row in the table of tried states, -1 for none
  };
  using CharSet = std::array<std::uint64_t, 4>;

 private:
  Regex() = default;  // only Compile makes one, so every Regex holds a program
  friend class RegexCompiler;
  friend class RegexMatcher;
  friend class RegexStateSets;
  friend class RegexDfa;

  std::vector<Inst> program_;
  std::vector<CharSet> sets_;
  int groups_ = 0;
  int memoRows_ = 0;
  int firstChar_ = -1;
  // Bytes a match can start with, when every match takes at least one: a wider form of the
  // first character that spares trying most positions of an alternation or a set.
  bool hasStartBytes_ = false;
  CharSet startBytes_{};
  bool anchored_ = false;
  std::string literal_;
  mutable std::vector<std::uint64_t> memo_;
  // The automaton's sets, kept from line to line. A copy starts without them, so that copies
  // may serve different threads.
  struct DfaCache {
    std::shared_ptr<RegexDfa> dfa;
    DfaCache() = default;
    DfaCache(const DfaCache&) {}
    DfaCache& operator=(const DfaCache&) {
      dfa.reset();
      return *this;
    }
    DfaCache(DfaCache&&) = default;
    DfaCache& operator=(DfaCache&&) = default;
  };
  mutable DfaCache dfa_;
};

// Compiles a search expression; on failure shows its error in a box and returns none.
std::optional<Regex> CompileExpression(Host& host, std::string_view pattern);

// The offset of the first match in `text` and its length in *length, or -1. A missing
// program reports 4553.
int MatchInLine(Host& host, const Regex* regex, std::string_view text, int* length);

}  // namespace mirel
