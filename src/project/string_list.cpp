/*
 * Keeps an ordered vector of distinct texts. Add and Append check Contains first, so a duplicate
 * is refused and the order stays as it was.
 */
#include "project/string_list.h"

#include <algorithm>

namespace mirel {

bool StringList::Add(std::string_view text) {
  if (Contains(text)) return false;
  // Inserting at the front moves every existing entry one place back.
  items_.insert(items_.begin(), std::string(text));
  return true;
}

bool StringList::Append(std::string_view text) {
  if (Contains(text)) return false;
  items_.emplace_back(text);
  return true;
}

bool StringList::Contains(std::string_view text) const {
  return std::find(items_.begin(), items_.end(), text) != items_.end();
}

bool StringList::Remove(std::string_view text) {
  auto it = std::find(items_.begin(), items_.end(), text);
  if (it == items_.end()) return false;
  // Only one match can exist, because duplicates are never added.
  items_.erase(it);
  return true;
}

}  // namespace mirel
