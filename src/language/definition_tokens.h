#pragma once
// The C text as a row of tokens for the definition lookups: words, numbers, punctuation, literals
// and whole preprocessor lines, each with its line and column (what the completion tokens leave
// out); comments are passed over, strings and character constants by the scanner's own rules.
#include <string_view>
#include <vector>

#include "language/line_source.h"

namespace mirel {

struct PlacedToken {
  enum Kind { Word, Number, Punct, Directive, Literal };
  Kind kind = Punct;
  // A word, a number, one punctuation character ("->" is one token), or a directive's first line
  // from its "#".
  std::string_view text;
  int line = 0;  // 0-based
  int column = 0;
  int lastLine = 0;  // a directive continued by final backslashes ends there

  bool Is(std::string_view t) const { return kind != Literal && kind != Directive && text == t; }
};

std::vector<PlacedToken> TokenizePlaced(const LineSource& lines);

// The index of the token that closes the bracket at `open` ("(", "[" or "{"), or tokens.size().
std::size_t MatchingClose(const std::vector<PlacedToken>& tokens, std::size_t open);

// The first token at or after a place, or tokens.size().
std::size_t TokenAt(const std::vector<PlacedToken>& tokens, int line, int column);

}  // namespace mirel
