/*
 * Copies a document's ring of line records into a vector, walking from the first record round to
 * the head, so a line is found by its index without walking the ring.
 */
#include "language/document_lines.h"

#include <algorithm>

namespace mirel {

DocumentLines::DocumentLines(Document& doc) : head_(doc.Head()) {
  records_.reserve(static_cast<std::size_t>(doc.lineCount > 0 ? doc.lineCount : 0));
  for (LineRecord* line = doc.First(); line != doc.Head(); line = line->next) records_.push_back(line);
}

int DocumentLines::IndexOf(const LineRecord* line) const {
  if (line == head_) return Count();
  auto it = std::find(records_.begin(), records_.end(), line);
  return it == records_.end() ? -1 : static_cast<int>(it - records_.begin());
}

}  // namespace mirel
