#pragma once
// A C text as a row of tokens, each with its line and column: words, numbers, punctuation,
// string and character constants, and whole preprocessor lines. Comments are passed over, and
// strings and character constants by the scanner's own rules. What the look-ups of word
// completion and of definitions read; not a parser.
#include <string_view>
#include <vector>

#include "language/line_source.h"

namespace mirel {

struct CToken {
  enum Kind { Word, Number, Punct, Directive, Literal };
  Kind kind = Punct;
  // A word, a number, one punctuation character ("->" is one token), the opening quote of a
  // literal, or a directive's first line from its "#". A view of the tokenized lines.
  std::string_view text;
  int line = 0;  // 0-based
  int column = 0;
  int lastLine = 0;  // a directive continued by final backslashes ends there

  bool Is(std::string_view t) const { return kind != Literal && kind != Directive && text == t; }
};

std::vector<CToken> TokenizeC(const LineSource& lines);

// The name a "#define" directive gives, or "" for any other token.
std::string_view DefinedName(const CToken& token);

// The index of the bracket that closes (or opens) the one at `at`, or tokens.size() when it is
// unbalanced or not a bracket.
std::size_t MatchingBracket(const std::vector<CToken>& tokens, std::size_t at);

// The first token at or after a place, or tokens.size().
std::size_t TokenAt(const std::vector<CToken>& tokens, int line, int column);

}  // namespace mirel
