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
  bool Usable() const { return !buckets_.empty(); }
  // The class of a line; -1 when the table is full. An incomplete last line (no line end) gets
  // a class of its own unless blanks are ignored.
  int ClassOf(std::string_view line, bool incomplete) {
    std::uint32_t hash = LineHash(line, rule_);
    return ClassOf(line, hash, BucketOf(hash), incomplete);
  }
  // The same with the line's LineHash and its bucket already known.
  int ClassOf(std::string_view line, std::uint32_t hash, std::uint32_t bucket, bool incomplete);
  std::uint32_t BucketOf(std::uint32_t hash) const;
  // Lookups wait mostly for memory. A caller that knows the lines to come asks for their
  // bucket well ahead, then for the bucket's first entry, then for that entry's text.
  void PrefetchBucket(std::uint32_t bucket) const { __builtin_prefetch(&buckets_[bucket]); }
  void PrefetchEntry(std::uint32_t bucket) const;
  void PrefetchText(std::uint32_t hash, std::uint32_t bucket) const;

 private:
  struct Entry {
    std::string_view text;
    std::uint32_t hash;
    bool incomplete;
    int next;  // index of the next entry in the bucket, -1 at the end
  };
  // The bucket keeps its first entry's hash, so most misses never touch the entry.
  struct Bucket {
    std::uint32_t hash = 0;
    int head = -1;
  };
  bool Matches(const Entry& e, std::string_view line, bool incomplete) const;

  LineRule rule_;
  long long capacity_;
  std::vector<Bucket> buckets_;
  std::vector<Entry> entries_;  // entry k holds class k + 1
};

}  // namespace mirel
