#include "cms/c_function_finder.h"

#include "language/c_functions.h"

namespace mirel {

namespace {

// The text as the scanner reads it. Our own class: the language folder's text class shares
// its name with the difference engine's, and both must not meet in one program's inline code.
class RevisionLines : public LineSource {
 public:
  explicit RevisionLines(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.emplace_back(line);
      at = end + 1;
    }
  }
  int Count() const override { return static_cast<int>(lines_.size()); }
  std::string_view Line(int index) const override { return lines_[index]; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace

FunctionFinder CFunctionFinder() {
  return [](const std::string& text) {
    const RevisionLines lines(text);
    FunctionList list;
    ScanCFunctions(lines, list);
    std::vector<HistoryFunction> found;
    for (const FunctionEntry& e : list.entries) {
      // A function whose end the scanner never saw runs to the end of the text.
      const int last = e.endLine > 0 ? e.endLine : lines.Count();
      found.push_back({e.name, e.nameLineNumber + 1, last});
    }
    return found;
  };
}

}  // namespace mirel
