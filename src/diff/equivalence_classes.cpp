#include "diff/equivalence_classes.h"

namespace mirel {

int BucketCount(long long entries) {
  static const int kPrimes[] = {509,     1021,    2039,    4093,     8191,     16381,
                                32749,   65521,   131071,  262139,   524287,   1048573,
                                2097143, 4194301, 8388593, 16777213, 33554393, 67108859};
  for (int p : kPrimes)
    if (p >= entries / 3) return p;
  return 0;
}

EquivalenceClasses::EquivalenceClasses(long long capacity, LineRule rule)
    : rule_(rule), capacity_(capacity) {
  int count = BucketCount(capacity);
  if (count > 0) buckets_.resize(static_cast<size_t>(count));
}

// The full 32-bit hash screens candidates and picks the bucket after a mixing step: a 16-bit
// one would leave every bucket past 65535 empty, and the line hash alone gathers lines that
// differ in a digit or two into few buckets. Which lines share a class depends on neither.
std::uint32_t EquivalenceClasses::BucketOf(std::uint32_t hash) const {
  std::uint32_t mixed = hash * 0x9E3779B1u;
  mixed ^= mixed >> 16;
  return mixed % static_cast<std::uint32_t>(buckets_.size());
}

bool EquivalenceClasses::Matches(const Entry& e, std::string_view line, bool incomplete) const {
  if (!rule_.ignoreSpaces && (e.text.size() != line.size() || e.incomplete != incomplete))
    return false;
  return LinesEqual(e.text, line, rule_);
}

void EquivalenceClasses::PrefetchEntry(std::uint32_t bucket) const {
  int head = buckets_[bucket].head;
  if (head >= 0) __builtin_prefetch(&entries_[head]);
}

void EquivalenceClasses::PrefetchText(std::uint32_t hash, std::uint32_t bucket) const {
  const Bucket& b = buckets_[bucket];
  if (b.head >= 0 && b.hash == hash) __builtin_prefetch(entries_[b.head].text.data());
}

int EquivalenceClasses::ClassOf(std::string_view line, std::uint32_t hash, std::uint32_t index,
                                bool incomplete) {
  Bucket& bucket = buckets_[index];
  for (int k = bucket.head; k >= 0; k = entries_[k].next) {
    if ((k == bucket.head ? bucket.hash : entries_[k].hash) != hash) continue;
    if (Matches(entries_[k], line, incomplete)) return k + 1;
  }
  if (static_cast<long long>(entries_.size()) >= capacity_) return -1;
  entries_.push_back({line, hash, incomplete, bucket.head});
  bucket.head = static_cast<int>(entries_.size()) - 1;
  bucket.hash = hash;
  return bucket.head + 1;
}

}  // namespace mirel
