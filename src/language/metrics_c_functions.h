#pragma once
// The C scanner and keyword table as the measuring needs them.
#include <vector>

#include "language/function_list.h"
#include "language/language_list.h"
#include "language/language_support.h"
#include "language/metrics_analysis.h"
#include "language/metrics_measure.h"

namespace mirel {

FunctionLines LinesOf(const FunctionEntry& entry);
std::vector<FunctionLines> LinesOf(const FunctionList& list);
// The functions the C scanner finds in the text.
std::vector<FunctionLines> CFunctionLines(const SourceLines& lines);
// Lookup in the C language's keyword table (none without the C language).
KeywordTest CKeywordTest(const LanguageList& languages);

// The analysis command over the languages at work in the IDE: the C scanner rebuilds the
// document's function list, the C keyword table tells keywords; showChart puts the window up.
AnalysisContext AnalysisOver(Host& host, LanguageSupport& support, const LanguageList& languages,
                             std::function<void(std::shared_ptr<MetricsChart>)> showChart);

}  // namespace mirel
