/*
 * Builds the tab-separated report: a header of column titles, then one line per function. Each
 * line holds every column's value, or the same catalogue text the detail form shows when metrics
 * are missing.
 */
#include "language/metrics_report.h"

#include "language/metrics_columns.h"
#include "shell/catalogue.h"

namespace mirel {

std::string MetricsReport(const std::vector<MeasuredFunction>& functions) {
  std::string text = "Name";
  for (const auto& column : kMeasureColumns) (text += "\t") += ColumnTitle(column);
  text += "\n";
  for (const auto& f : functions) {
    text += f.name;
    if (!f.metrics) {
      text += std::string("\t") + Text(1138) + "\n";
      continue;
    }
    for (const auto& column : kMeasureColumns) text += "\t" + column.value(*f.metrics);
    text += "\n";
  }
  return text;
}

}  // namespace mirel
