/*
 * Turns the browse generator's listing into line numbers, then sets or clears each line's inactive
 * bit by walking the document's line ring from First back to Head.
 */
#include "language/inactive_lines.h"

#include <algorithm>
#include <charconv>

#include "editor/view.h"
#include "language/line_source.h"

namespace mirel {

void ClearInactiveLines(Document& doc) {
  for (LineRecord* line = doc.First(); line != doc.Head(); line = line->next) line->flags &= ~kLineInactive;
}

std::vector<int> ListedLineNumbers(std::string_view listing) {
  std::vector<int> numbers;
  LineList lines = LineList::FromText(listing);
  for (int i = 0; i < lines.Count(); ++i) {
    std::string_view t = lines.Line(i);
    int n = 0;
    // from_chars skips no blanks, and trailing text fails the end check, so " 12" and "12 " are
    // passed over; n > 0 drops "0" and negatives. "12\nfoo\n7" gives {12, 7}.
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (error == std::errc() && end == t.data() + t.size() && n > 0) numbers.push_back(n);
  }
  return numbers;
}

void MarkInactiveLines(Document& doc, std::vector<int> numbers) {
  // Sorting lets one forward pass over the lines match the numbers; duplicates and numbers past
  // the last line are passed over.
  std::sort(numbers.begin(), numbers.end());
  auto next = numbers.begin();
  bool continued = false;  // the line before is marked and ends in a backslash
  int number = 1;
  for (LineRecord* line = doc.First(); line != doc.Head(); line = line->next, ++number) {
    while (next != numbers.end() && *next < number) ++next;
    bool listed = next != numbers.end() && *next == number;
    // Bits are only ever set here; earlier marks stay until ClearInactiveLines runs.
    if (listed || continued) line->flags |= kLineInactive;
    continued = (listed || continued) && line->EndsWith('\\');
  }
  doc.RequestRedraw(kRedrawAll);
}

}  // namespace mirel
