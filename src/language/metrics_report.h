#pragma once
// The measures of a file's functions as text: a header line, then one tab-separated line per
// function.
#include <string>
#include <vector>

#include "language/metrics_detail_form.h"

namespace mirel {

std::string MetricsReport(const std::vector<MeasuredFunction>& functions);

}  // namespace mirel
