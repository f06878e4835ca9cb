#pragma once
// A list of texts where a new entry goes to the front (or back) and a text is never listed twice.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

class StringList {
 public:
  // Puts text at the front unless it is listed already (exact comparison); true when added.
  bool Add(std::string_view text);
  // Puts text at the back unless it is listed already; true when added. Lists read back from
  // numbered values keep the stored order this way.
  bool Append(std::string_view text);
  bool Contains(std::string_view text) const;
  // Removes the entry; true when it was listed.
  bool Remove(std::string_view text);
  void Clear() { items_.clear(); }
  bool empty() const { return items_.empty(); }
  int size() const { return static_cast<int>(items_.size()); }
  // Head first.
  const std::vector<std::string>& items() const { return items_; }
  std::vector<std::string>::const_iterator begin() const { return items_.begin(); }
  std::vector<std::string>::const_iterator end() const { return items_.end(); }
  bool operator==(const StringList&) const = default;

 private:
  std::vector<std::string> items_;  // head first
};

}  // namespace mirel
