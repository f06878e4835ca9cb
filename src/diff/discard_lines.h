#pragma once
// Before the search: lines that cannot match anything in the other file (or match far too
// much) are marked changed at once, which keeps the search near linear.
#include <vector>

namespace mirel {

// classes: the class of every line of this file; [first, last): the lines outside the common
// prefix and suffix; occursInOther[c]: how often class c occurs in the other file.
// Returns, for every line of this file, 1 when it is discarded.
std::vector<char> DiscardLines(const std::vector<int>& classes, int first, int last,
                               const std::vector<int>& occursInOther);

}  // namespace mirel
