#pragma once
// The analysis command: every function of the active C document measured and shown as a chart,
// with the detail form of each function a click away.
#include <functional>
#include <memory>
#include <vector>

#include "editor/document.h"
#include "language/metrics_chart.h"
#include "language/metrics_detail_form.h"
#include "language/metrics_measure.h"
#include "platform/host.h"

namespace mirel {

struct AnalysisContext {
  Host& host;
  // The document's functions as the C scanner finds them.
  std::function<std::vector<FunctionLines>(Document&)> findFunctions;
  KeywordTest isKeyword;
  // Puts up the chart window; the front end keeps the chart as long as the window lives.
  std::function<void(std::shared_ptr<MetricsChart>)> showChart;
};

// Every function of the document measured, in list order.
std::vector<MeasuredFunction> MeasureDocument(const SourceLines& lines,
                                              const std::vector<FunctionLines>& functions,
                                              const KeywordTest& isKeyword);

// The chart of the measured functions; a click opens the detail form through the host.
std::shared_ptr<MetricsChart> MakeMetricsChart(Host& host, const std::string& documentName,
                                               std::vector<MeasuredFunction> functions);

// The command. 0 with "No functions defined in this file" (4013) when there is none.
int AnalyseDocument(AnalysisContext& ctx, Document& doc);

}  // namespace mirel
