#pragma once
// The words and punctuation of a C text, with comments, strings, character constants and
// preprocessor lines left out (only the name a #define gives is kept). Enough for the look-ups
// of word completion; not a parser.
#include <string>
#include <vector>

#include "language/line_source.h"

namespace mirel {

struct CToken {
  enum Kind { Identifier, Number, Punct, Defined };  // Defined: the name of a #define
  Kind kind = Punct;
  std::string text;  // "->" is one token; other punctuation is one character
  int line = 0;      // 0-based
};

std::vector<CToken> TokenizeC(const LineSource& lines);

// The index of the bracket that closes (or opens) the one at `at`, or -1 when it is unbalanced.
int MatchingBracket(const std::vector<CToken>& tokens, int at);

}  // namespace mirel
