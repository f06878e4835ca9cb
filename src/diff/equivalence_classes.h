#pragma once
// Numbers the distinct lines of one comparison 1, 2, 3 ... in the order they are first met, so
// the search compares integers. Class 0 belongs to the common prefix and suffix.
#include <cstdint>
#include <string_view>
#include <vector>

#include "diff/line_equality.h"

namespace mirel {

// The first prime of the bucket list that is at least entries / 3; 0 when none is.
int BucketCount(long long entries);

class EquivalenceClasses {
 public:
  // capacity: the entries the table may hold (lines of file 1 + lines of file 2 + 4).
  EquivalenceClasses(long long capacity, LineRule rule);
  // The class of a line; -1 when the table is full. An incomplete last line (no line end) gets
  // a class of its own unless blanks are ignored.
  int ClassOf(std::string_view line, bool incomplete);
  bool Usable() const { return !buckets_.empty(); }

 private:
  struct Entry {
    std::string_view text;
    std::uint32_t hash;
    bool incomplete;
    int next;  // index of the next entry in the bucket, -1 at the end
  };
  LineRule rule_;
  long long capacity_;
  std::vector<int> buckets_;   // first entry of each bucket, -1 when empty
  std::vector<Entry> entries_; // entry k holds class k + 1
};

}  // namespace mirel
