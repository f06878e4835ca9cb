#include "diff/equivalence_classes.h"

namespace mirel {

int BucketCount(long long entries) {
  static const int kPrimes[] = {509,     1021,    2039,     4093,     8191,     16381,
                                32749,   65521,   131071,   262139,   524287,   1048573,
                                2097143, 4194301, 8388593,  16777213, 33554393, 67108859};
  for (int p : kPrimes)
    if (p >= entries / 3) return p;
  return 0;
}

EquivalenceClasses::EquivalenceClasses(long long capacity, LineRule rule)
    : rule_(rule), capacity_(capacity) {
  int count = BucketCount(capacity);
  if (count > 0) buckets_.assign(count, -1);
}

int EquivalenceClasses::ClassOf(std::string_view line, bool incomplete) {
  // The full 32-bit hash picks the bucket and screens candidates: a 16-bit one would leave
  // every bucket past 65535 empty. Which lines share a class does not depend on it.
  std::uint32_t hash = LineHash(line, rule_);
  bool endMatters = !rule_.ignoreSpaces;
  int& head = buckets_[hash % buckets_.size()];
  for (int k = head; k >= 0; k = entries_[k].next) {
    const Entry& e = entries_[k];
    if (e.hash != hash) continue;
    if (!rule_.ignoreSpaces && e.text.size() != line.size()) continue;
    if (endMatters && e.incomplete != incomplete) continue;
    if (LinesEqual(e.text, line, rule_)) return k + 1;
  }
  if (static_cast<long long>(entries_.size()) >= capacity_) return -1;
  entries_.push_back({line, hash, incomplete, head});
  head = static_cast<int>(entries_.size()) - 1;
  return head + 1;
}

}  // namespace mirel
