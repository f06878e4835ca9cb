#pragma once
// The saved text of a replace record: the replacement once, then for every replacement made the
// line and column it was put at and the text it took the place of. One record carries a whole
// replace command, so one undo step takes it all back however many replacements it made, and
// every occurrence gets back its own text (an expression or a case-blind search finds differing
// texts).
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

struct ReplacedText {
  int line = 0;
  int column = 0;
  std::string found;
};

class ReplaceUndoWriter {
 public:
  explicit ReplaceUndoWriter(std::string replacement) : replacement_(std::move(replacement)) {}
  // A replacement of found at a line and column. Replacements made before it further right on
  // the same line (a backward or wrapping replace) move by the change in length.
  void Add(int line, int column, std::string_view found);
  int Count() const { return static_cast<int>(entries_.size()); }
  std::string Take() const;

 private:
  std::string replacement_;
  std::vector<ReplacedText> entries_;
};

// The replacement and the entries in the order they were made; false when the text is damaged.
bool ReadReplaceUndo(std::string_view saved, std::string& replacement, std::vector<ReplacedText>& entries);

}  // namespace mirel
