#include "language/document_lines.h"

namespace mirel {

DocumentLines::DocumentLines(Document& doc) : head_(doc.Head()) {
  records_.reserve(static_cast<std::size_t>(doc.lineCount > 0 ? doc.lineCount : 0));
  for (LineRecord* line = doc.First(); line != doc.Head(); line = line->next) records_.push_back(line);
}

int DocumentLines::IndexOf(const LineRecord* line) const {
  if (line == head_) return Count();
  if (index_.empty()) {
    index_.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) index_.emplace(records_[i], static_cast<int>(i));
  }
  auto it = index_.find(line);
  return it == index_.end() ? -1 : it->second;
}

}  // namespace mirel
