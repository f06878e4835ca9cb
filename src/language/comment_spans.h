#pragma once
// Comment spans: where a document's comments lie, for the colouring. The scanners keep them
// current for a range of lines, starting where a comment running into the range began and
// going on past the range until the text after it is read as before.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/line_source.h"

namespace mirel {

struct CommentSpan {
  int startLine = 0;
  int startColumn = 0;
  int endLine = 0;
  int endColumn = 0;  // one past the comment's last character
  // Which opener began it (0 for a comment to the end of the line), so a rescan that starts
  // inside it knows what closes it.
  std::uint8_t kind = 0;

  bool operator==(const CommentSpan&) const = default;
};
using CommentSpans = std::vector<CommentSpan>;  // in text order, never overlapping

// How a language writes comments and strings.
struct CommentRules {
  std::vector<std::string> lineOpeners;                          // comment to the line's end
  std::vector<std::pair<std::string, std::string>> blockPairs;  // opener and closer
  std::string wholeLineMarks;  // a line beginning with one of these is a comment
  std::string stringChars;     // open and close literals; a literal ends at its line's end
  char escape = 0;             // takes the next character into a literal
};

// Rebuilds the spans of lines first to last (0-based); first < 0 rescans the whole text.
void RescanComments(const CommentRules& rules, const LineSource& lines, CommentSpans& spans,
                    int first, int last);

}  // namespace mirel
