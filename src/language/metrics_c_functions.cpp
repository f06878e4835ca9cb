/*
 * Adapts the C function scanner and the C keyword table to the measuring code: function lists
 * become FunctionLines, a plain line vector is read through a LineSource view, and AnalysisOver
 * builds the analysis context from the editor's language support.
 */
#include "language/metrics_c_functions.h"

#include "language/c_functions.h"
#include "language/line_source.h"

namespace mirel {
namespace {

// The caller's lines as the scanner reads them, without copying them as LineList would.
class LinesOfText : public LineSource {
 public:
  explicit LinesOfText(const SourceLines& lines) : lines_(lines) {}
  int Count() const override { return static_cast<int>(lines_.size()); }
  std::string_view Line(int index) const override { return lines_[index]; }

 private:
  // Only a reference is held, so the caller's lines must outlive the view; CFunctionLines uses it
  // within the call.
  const SourceLines& lines_;
};

}  // namespace

FunctionLines LinesOf(const FunctionEntry& entry) {
  return {entry.name, entry.nameLineNumber, entry.bodyLineNumber, entry.endLine};
}

std::vector<FunctionLines> LinesOf(const FunctionList& list) {
  std::vector<FunctionLines> lines;
  for (const auto& entry : list.entries) lines.push_back(LinesOf(entry));
  return lines;
}

std::vector<FunctionLines> CFunctionLines(const SourceLines& lines) {
  LinesOfText source(lines);
  FunctionList list;
  ScanCFunctions(source, list);
  return LinesOf(list);
}

KeywordTest CKeywordTest(const LanguageList& languages) {
  const LanguageRecord* c = languages.FindCLanguage();
  // Without a C language the table is null and is passed to IsKeyword as it is; the lambda copies
  // the pointer, so the table must outlive the test.
  const KeywordTable* table = c ? c->keywords.get() : nullptr;
  return [table](std::string_view word) { return IsKeyword(table, word); };
}

AnalysisContext AnalysisOver(Host& host, LanguageSupport& support, const LanguageList& languages,
                             std::function<void(std::shared_ptr<MetricsChart>)> showChart) {
  auto find = [&support](Document& doc) {
    // FindCFunctions rebuilds the list and marks it valid, so FunctionsOf returns that list
    // without running the language's own finder.
    support.FindCFunctions(doc);
    return LinesOf(support.FunctionsOf(doc));
  };
  return {host, find, CKeywordTest(languages), std::move(showChart)};
}

}  // namespace mirel
