#pragma once
// The measures a user sees for a function, in the order of the detail form, each with its label
// and its value as text. The console report uses the same columns.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "language/metrics_record.h"

namespace mirel {

struct MeasureColumn {
  const char* label;  // as the detail form writes it ("Lines:", "Volume :")
  std::string (*value)(const FunctionMetrics&);
};

extern const std::array<MeasureColumn, 16> kMeasureColumns;

// A label without its colon and the blank before it: "Volume :" gives "Volume".
std::string_view ColumnTitle(const MeasureColumn& column);

}  // namespace mirel
