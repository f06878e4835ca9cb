#pragma once
// Measuring one function of a C text: its leading comment, then its body line by line.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "language/metrics_lexer.h"
#include "language/metrics_record.h"

namespace mirel {

// Where a function stands, as the C function finder reports it.
struct FunctionLines {
  std::string name;
  int nameLine = 0;  // 0-based
  int bodyLine = 0;  // 0-based line of the body's "{"
  int endLine = 0;   // 1-based line of the closing "}"; 0: the function runs to the end
};

// Whether a word is a C keyword.
using KeywordTest = std::function<bool(std::string_view)>;

// The measures of the function, or none when not a character was scanned.
std::optional<FunctionMetrics> MeasureFunction(const SourceLines& lines, const FunctionLines& f,
                                               const KeywordTest& isKeyword);

// The operator at a column: its kind and length; kind -1 when none starts there. The longest
// token wins; a "*" before an operand (after blanks, tabs and "(") is a kind of its own.
struct OperatorToken {
  int kind = -1;
  int length = 0;
};
OperatorToken OperatorAt(std::string_view line, int column);

}  // namespace mirel
