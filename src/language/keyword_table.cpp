/*
 * Stores keywords in 13 singly linked buckets chosen by KeywordBucket. Add, Remove and Contains
 * all hash a word the same way, so a word is only ever looked for in its own bucket.
 */
#include "language/keyword_table.h"

#include <cstdlib>

namespace mirel {

std::int32_t KeywordHash(std::string_view word) {
  // Unsigned arithmetic gives the wrap-around of the 32-bit signed original without overflow.
  std::uint32_t h = 0;
  // Bytes above 127 are sign-extended first, so 0xE9 xors in 0xFFFFFFE9. For example, "ab" gives
  // 97, then (97 << 2) ^ 98 = 486.
  for (char c : word) h = (h << 2) ^ static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
  return static_cast<std::int32_t>(h);
}

// The % operator keeps the sign of a negative hash, and abs maps the result into 0..12. For "ab",
// 486 % 13 = 5.
int KeywordBucket(std::string_view word) { return std::abs(KeywordHash(word) % KeywordTable::kBuckets); }

void KeywordTable::Add(std::string_view word) { buckets_[KeywordBucket(word)].emplace_front(word); }

bool KeywordTable::Remove(std::string_view word) {
  auto& bucket = buckets_[KeywordBucket(word)];
  // A forward_list erases the node after a given one, so before trails it; with duplicates, the
  // newest copy is the one removed.
  for (auto before = bucket.before_begin(), it = bucket.begin(); it != bucket.end(); before = it++) {
    if (*it == word) {
      bucket.erase_after(before);
      return true;
    }
  }
  return false;
}

bool KeywordTable::Contains(std::string_view word) const {
  for (const auto& w : buckets_[KeywordBucket(word)])
    if (w == word) return true;
  return false;
}

std::vector<std::string> KeywordTable::Words() const {
  std::vector<std::string> words;
  for (const auto& bucket : buckets_)
    for (const auto& w : bucket) words.push_back(w);
  return words;
}

bool IsKeyword(const KeywordTable* table, std::string_view word) { return table && table->Contains(word); }

}  // namespace mirel
