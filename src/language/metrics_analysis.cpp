/*
 * Runs the analysis command: the context's finder gives the document's functions, each function is
 * measured with the context's keyword test, and the results fill a chart that the context's
 * showChart puts up, with a detail callback attached.
 */
#include "language/metrics_analysis.h"

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

std::vector<MeasuredFunction> MeasureDocument(const SourceLines& lines,
                                              const std::vector<FunctionLines>& functions,
                                              const KeywordTest& isKeyword) {
  std::vector<MeasuredFunction> measured;
  for (const auto& f : functions) measured.push_back({f.name, MeasureFunction(lines, f, isKeyword)});
  return measured;
}

std::shared_ptr<MetricsChart> MakeMetricsChart(Host& host, const std::string& documentName,
                                               std::vector<MeasuredFunction> functions) {
  auto chart = std::make_shared<MetricsChart>();
  chart->title = FormatText(1144, documentName.c_str());
  for (const auto& f : functions) {
    // A function without text stands in the chart with nothing.
    FunctionMetrics none;
    // A function without metrics adds default-constructed values, so every series stays as long as
    // names.
    const FunctionMetrics& m = f.metrics ? *f.metrics : none;
    chart->names.push_back(f.name);
    chart->length.push_back(m.length);
    chart->volume.push_back(m.volume);
    chart->commentShare.push_back(m.commentShare);
    chart->level.push_back(m.level);
    chart->controlOperators.push_back(m.controlOperators);
  }
  // The measured functions are moved into the callback, so the chart owns them for the detail
  // form; host is captured by reference and must outlive the chart.
  chart->openDetail = [&host, functions = std::move(functions)](int index) {
    ShowFunctionDetails(host, functions, index);
  };
  return chart;
}

int AnalyseDocument(AnalysisContext& ctx, Document& doc) {
  std::vector<FunctionLines> functions = ctx.findFunctions(doc);
  if (functions.empty()) {
    InfoBox(ctx.host, 4013);
    return 0;
  }
  auto chart = MakeMetricsChart(ctx.host, doc.name,
                                MeasureDocument(doc.Lines(), functions, ctx.isKeyword));
  StatusText(ctx.host, MetricsChart::Hint());
  ctx.showChart(std::move(chart));
  return 1;
}

}  // namespace mirel
