#pragma once
// What a search looks for within one line: a plain text (its case folded or not) or a compiled
// expression, optionally only as a whole word.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editor/regex.h"

namespace mirel {

struct LineMatch {
  int column = 0;
  int length = 0;
  int End() const { return column + length; }
};

// a to z become A to Z; nothing else changes.
inline char FoldAZ(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

using WordTable = std::array<bool, 256>;
// Letters, digits and "_".
const WordTable& IdentifierCharacters();

class SearchMatcher {
 public:
  // A plain text; ignoreCase folds a to z on both sides.
  SearchMatcher(std::string text, bool ignoreCase, bool wholeWords, const WordTable& words);
  // A compiled expression (kept by the caller for as long as the matcher).
  SearchMatcher(const Regex& regex, bool wholeWords, const WordTable& words);

  // The leftmost match that starts at or after from.
  std::optional<LineMatch> First(std::string_view line, int from) const;
  // The rightmost match that ends at or before limit and starts before it.
  std::optional<LineMatch> Last(std::string_view line, int limit) const;

 private:
  std::optional<LineMatch> Candidate(std::string_view line, int from) const;
  bool PlainAt(std::string_view line, int at) const;
  bool WholeWord(std::string_view line, LineMatch m) const;

  std::string text_;
  bool ignoreCase_ = false;
  const Regex* regex_ = nullptr;
  bool wholeWords_ = false;
  const WordTable& words_;
};

}  // namespace mirel
