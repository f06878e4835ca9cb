#pragma once
// The detail form of the analysis: every measure of one function, its identifiers, and the way
// on to the next function.
#include <optional>
#include <vector>

#include "language/metrics_record.h"
#include "platform/host.h"

namespace mirel {

// Ids of the form's controls.
constexpr int kDetailName = 401;
constexpr int kDetailFirstValue = 402;  // the measures follow in the order of their labels
constexpr int kDetailIdentifiers = 430;
constexpr int kDetailEmpty = 431;       // "Empty function/file" for a function without text
constexpr int kDetailNext = 440;
constexpr int kDetailSymbols = 441;

// A function measured, or none when it had no characters.
struct MeasuredFunction {
  std::string name;
  std::optional<FunctionMetrics> metrics;
};

// Shows the form for the function at index; "Next function" moves through the list.
void ShowFunctionDetails(Host& host, const std::vector<MeasuredFunction>& functions, int index);

}  // namespace mirel
