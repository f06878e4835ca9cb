#pragma once
// After the search: a run of changed lines that could equally stand one line lower is moved
// down, so equal files always give the same script.
#include <vector>

namespace mirel {

// changed, classes: this file; otherChanged: the other file.
void SlideBoundaries(std::vector<char>& changed, const std::vector<int>& classes,
                     const std::vector<char>& otherChanged);

}  // namespace mirel
