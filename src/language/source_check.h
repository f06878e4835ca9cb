#pragma once
// The structural checks run before a document is saved: balanced braces, brackets and
// parentheses, finished strings, correct character constants and matched #if lines.
#include <string>

#include "language/line_source.h"

namespace mirel {

// 1 when the text is correct; otherwise 0 with the first problem's message in *message.
int CheckCSource(const SourceText& source, std::string* message);
int CheckEiffelSource(const SourceText& source, std::string* message);

}  // namespace mirel
