#include "diff/slide_boundaries.h"

namespace mirel {

void SlideBoundaries(std::vector<char>& changed, const std::vector<int>& classes,
                     const std::vector<char>& otherChanged) {
  const int n = static_cast<int>(changed.size());
  const int m = static_cast<int>(otherChanged.size());
  int i = 0;
  int j = 0;  // the line of the other file that stands where line i stands
  int previousEnd = -1;
  for (;;) {
    while (i < n && !changed[i]) {
      while (j < m && otherChanged[j]) ++j;
      ++i, ++j;
    }
    if (i == n) return;
    int start = i, end = i;
    while (end < n && changed[end]) ++end;
    // A run that starts where the previous one ended belongs to it and stays.
    if (start != previousEnd) {
      while (end < n && !changed[end] && classes[start] == classes[end] &&
             !(j < m && otherChanged[j])) {
        changed[start++] = 0;
        changed[end++] = 1;
        ++j;
      }
    }
    previousEnd = end;
    i = end;
  }
}

}  // namespace mirel
