#pragma once
// The C scanner and keyword table as the measuring needs them.
#include <vector>

#include "language/function_list.h"
#include "language/language_list.h"
#include "language/metrics_measure.h"

namespace mirel {

FunctionLines LinesOf(const FunctionEntry& entry);
std::vector<FunctionLines> LinesOf(const FunctionList& list);
// The functions the C scanner finds in the text.
std::vector<FunctionLines> CFunctionLines(const SourceLines& lines);
// Lookup in the C language's keyword table (none without the C language).
KeywordTest CKeywordTest(const LanguageList& languages);

}  // namespace mirel
