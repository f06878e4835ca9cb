#pragma once
// Keyword lookup for colouring and the scanners: 13 buckets chosen by a shift-and-xor hash, each
// a list with the newest word first. Duplicates are kept, as the built-in lists carry some.
#include <array>
#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

// h = (h << 2) ^ c over the word's bytes taken as signed chars, in 32-bit two's complement.
std::int32_t KeywordHash(std::string_view word);
// The bucket of a word: |h % 13|, the remainder taking the sign of h.
int KeywordBucket(std::string_view word);

class KeywordTable {
 public:
  static constexpr int kBuckets = 13;

  void Add(std::string_view word);
  // Removes the first node holding exactly this word; false when there is none.
  bool Remove(std::string_view word);
  bool Contains(std::string_view word) const;
  // Every word, bucket by bucket, each bucket front to back.
  std::vector<std::string> Words() const;
  const std::forward_list<std::string>& Bucket(int index) const { return buckets_[index]; }

 private:
  std::array<std::forward_list<std::string>, kBuckets> buckets_;
};

// Exact, case-sensitive lookup; a missing table knows no keywords.
bool IsKeyword(const KeywordTable* table, std::string_view word);

}  // namespace mirel
