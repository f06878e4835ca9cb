#pragma once
// Comment ranges: where a text's comments lie, by line number and column, for the colouring (a
// document keeps them as spans of positions). A rescan of some lines starts where a comment
// running into them began and goes on past them until the text after them reads as before.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/line_source.h"

namespace mirel {

struct CommentRange {
  int startLine = 0;
  int startColumn = 0;
  int endLine = 0;
  int endColumn = 0;  // one past the comment's last character
  // Which opener began it (0 for a comment to the end of the line), so a rescan that starts
  // inside it knows what closes it.
  std::uint8_t kind = 0;

  bool operator==(const CommentRange&) const = default;
};
using CommentRanges = std::vector<CommentRange>;  // in text order, never overlapping

// How a language writes comments and strings.
struct CommentRules {
  std::vector<std::string> lineOpeners;                          // comment to the line's end
  std::vector<std::pair<std::string, std::string>> blockPairs;  // opener and closer
  std::string wholeLineMarks;  // a line beginning with one of these is a comment
  std::string stringChars;     // open and close literals; a literal ends at its line's end
  char escape = 0;             // takes the next character into a literal
};

// Which block comment opens at the column: its pair's index + 1, or 0.
std::uint8_t CommentKindAt(const CommentRules& rules, std::string_view line, int column);

// Reads one line from the state `open` (the kind of a block comment open at its start, 0 none)
// to the state at its end: completed ranges go to out, one still open is left in pending.
void ScanCommentLine(const CommentRules& rules, int line, std::string_view text, int& open,
                     CommentRange& pending, CommentRanges& out);

// Rebuilds the ranges of lines first to last (0-based); first < 0 rescans the whole text.
void RescanComments(const CommentRules& rules, const LineSource& lines, CommentRanges& spans,
                    int first, int last);

}  // namespace mirel
