/*
 * Keeps the documents in a vector of owned pointers, sorted by name without regard to case. Find
 * searches for the name's place and either returns the match or creates a document there, so the
 * order always holds. Remove refuses a document that any window still shows.
 */
#include "editor/document_list.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/paths.h"

namespace mirel {

Document* DocumentList::Find(std::string_view name, bool create) {
  // The binary search's place is both the match to test and where a new document goes.
  auto place = std::lower_bound(documents_.begin(), documents_.end(), name,
                                [](const std::unique_ptr<Document>& d, std::string_view n) {
                                  return CompareNoCase(d->name, n) < 0;
                                });
  if (place != documents_.end() && EqualNoCase((*place)->name, name)) return place->get();
  if (!create) return nullptr;
  try {
    auto doc = std::make_unique<Document>(allocator_, std::string(name));
    return documents_.insert(place, std::move(doc))->get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool DocumentList::Remove(Document* doc) {
  if (!doc || doc->viewCount != 0) return false;
  return std::erase_if(documents_, [&](const auto& d) { return d.get() == doc; }) > 0;
}

}  // namespace mirel
