#pragma once
// A document's lines as the scanners read them: its line records in order, taken when made.
#include <vector>

#include "editor/document.h"
#include "language/line_source.h"

namespace mirel {

class DocumentLines : public LineSource {
 public:
  explicit DocumentLines(Document& doc);

  int Count() const override { return static_cast<int>(records_.size()); }
  std::string_view Line(int index) const override { return records_[index]->Text(); }
  LineRecord* Record(int index) const override { return records_[index]; }
  // The 0-based number of a line of the document; the ring head (the place after the last line)
  // gives Count(); -1 for a record that is not in the document. A walk: for a few look-ups.
  int IndexOf(const LineRecord* line) const;

 private:
  const LineRecord* head_;
  std::vector<LineRecord*> records_;
};

}  // namespace mirel
