#pragma once
// What the analysis window shows: one bar per function for the chosen measure, the text under
// the pointer, the list of functions, and the detail form a click opens. The front end draws
// it; everything it says comes from here.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace mirel {

// The measures the window's menu offers, in menu order.
enum class ChartSeries { Length, Volume, Comments, Complexity };
inline constexpr std::array<ChartSeries, 4> kChartSeries = {
    ChartSeries::Length, ChartSeries::Volume, ChartSeries::Comments, ChartSeries::Complexity};

struct MetricsChart {
  std::string title;               // "Analysis of %s"
  std::vector<std::string> names;  // the functions in list order
  // One value per function.
  std::vector<double> length, volume, commentShare, level, controlOperators;
  ChartSeries shown = ChartSeries::Length;
  // Opens the detail form of the function at an index.
  std::function<void(int index)> openDetail;

  // The menu text of a measure.
  static const char* SeriesTitle(ChartSeries series);
  const std::vector<double>& Values() const;
  // The tallest bar, at least 1 so that a chart of zeros still has a scale.
  double Largest() const;
  // "%s: %g" with the function's name and its value.
  std::string PointerText(int index) const;
  // "Click in a line for further information".
  static const char* Hint();
  // "%d functions defined" (1212).
  std::string ListTitle() const;
  // The bar under x in a chart `width` wide, each function an equal slice; -1 outside.
  int BarAt(double x, double width) const;
};

}  // namespace mirel
