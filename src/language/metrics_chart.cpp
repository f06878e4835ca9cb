/*
 * Answers the analysis window's questions about a chart: the values of the measure shown, the bar
 * scale, the pointer text, the list title and which bar lies under a point.
 */
#include "language/metrics_chart.h"

#include <algorithm>

#include "shell/catalogue.h"

namespace mirel {

const char* MetricsChart::SeriesTitle(ChartSeries series) {
  switch (series) {
    case ChartSeries::Length: return "Length";
    case ChartSeries::Volume: return "Volume";
    case ChartSeries::Comments: return "Comments by function";
    case ChartSeries::Complexity: return "Cyclomatic complexity";
  }
  return "";
}

// Comments shows commentShare and Complexity shows controlOperators; Length, and any value outside
// the switch, falls back to length.
const std::vector<double>& MetricsChart::Values() const {
  switch (shown) {
    case ChartSeries::Volume: return volume;
    case ChartSeries::Comments: return commentShare;
    case ChartSeries::Complexity: return controlOperators;
    case ChartSeries::Length: break;
  }
  return length;
}

double MetricsChart::Largest() const {
  const auto& values = Values();
  double largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
  // No values, or values all below 1, give a scale of 1.
  return std::max(largest, 1.0);
}

std::string MetricsChart::PointerText(int index) const {
  if (index < 0 || index >= static_cast<int>(names.size())) return "";
  return Format("%s: %g", names[index].c_str(), Values()[index]);
}

const char* MetricsChart::Hint() { return "Click in a line for further information"; }

std::string MetricsChart::ListTitle() const {
  return FormatText(1212, static_cast<int>(names.size()));
}

int MetricsChart::BarAt(double x, double width) const {
  int count = static_cast<int>(names.size());
  if (count == 0 || width <= 0 || x < 0 || x >= width) return -1;
  // With 4 functions in a width of 200, x = 130 gives 130*4/200 = 2.6, which is bar 2; min keeps a
  // rounded result at the right edge on the last bar.
  return std::min(count - 1, static_cast<int>(x * count / width));
}

}  // namespace mirel
