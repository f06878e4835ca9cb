/*
 * Tests metrics analysis on a five-line C document whose function ranges are given directly, not
 * found by a scanner. The AnalysisContext gets a function that returns the fixture's functions
 * vector, IsCKeyword to tell keywords apart, and a sink that keeps the chart produced. The tests
 * cover the message for no functions, the chart's series values and bar hit-testing, the detail
 * form with its symbols and next buttons, and the tab-separated text report, which carries the
 * same numbers as the detail form.
 */
#include "language/metrics_analysis.h"

#include <gtest/gtest.h>

#include "language/metrics_report.h"
#include "metrics_keywords.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

class MetricsAnalysisTest : public ::testing::Test {
 protected:
  MetricsAnalysisTest() {
    const char* lines[] = {"int g(int a)", "{", "\treturn a * 2;", "}", "void e(void) {}"};
    for (const char* t : lines) doc.Link(NewLineRecord(allocator, t), doc.Head());
  }

  ScriptedHost host;
  BlockAllocator allocator{&host};
  Document doc{allocator, "/src/prog.c"};
  // The numbers are line indexes counted from 0, as in the lines array above. "e" sits on index 4
  // only.
  std::vector<FunctionLines> functions = {{"g", 0, 1, 4}, {"e", 4, 4, 5}};
  std::shared_ptr<MetricsChart> chart;
  // The lambdas capture this, so changing functions in a test changes what the analysis sees.
  AnalysisContext ctx{host, [this](Document&) { return functions; }, IsCKeyword,
                      [this](std::shared_ptr<MetricsChart> c) { chart = std::move(c); }};
};

TEST_F(MetricsAnalysisTest, NoFunctions) {
  functions.clear();
  // With no functions the analysis returns 0, shows a message, and never calls the chart sink.
  EXPECT_EQ(AnalyseDocument(ctx, doc), 0);
  EXPECT_TRUE(host.Showed("No functions defined in this file"));
  EXPECT_EQ(chart, nullptr);
}

TEST_F(MetricsAnalysisTest, ChartOfEveryFunction) {
  ASSERT_EQ(AnalyseDocument(ctx, doc), 1);
  ASSERT_NE(chart, nullptr);
  // On success the status line asks the user to click a line.
  EXPECT_EQ(host.status, "Click in a line for further information");
  EXPECT_EQ(chart->title, "Analysis of /src/prog.c");
  EXPECT_EQ(chart->ListTitle(), "2 functions defined");
  EXPECT_EQ(chart->names, (std::vector<std::string>{"g", "e"}));
  // g: return (N1 1) "*" (N1 1), operands a and 2.
  EXPECT_EQ(chart->PointerText(0), "g: 4");
  EXPECT_EQ(chart->PointerText(1), "e: 0");
  // Switching the series changes what PointerText and Largest report.
  chart->shown = ChartSeries::Complexity;
  EXPECT_EQ(chart->PointerText(0), "g: 1");
  EXPECT_EQ(chart->Largest(), 1);
  EXPECT_STREQ(MetricsChart::SeriesTitle(ChartSeries::Comments), "Comments by function");
  // The arguments here are a coordinate and a height of 100. With two bars, 0 lands on bar 0, 50
  // on bar 1, and 100 lies past the last bar, giving -1.
  EXPECT_EQ(chart->BarAt(0, 100), 0);
  EXPECT_EQ(chart->BarAt(50, 100), 1);
  EXPECT_EQ(chart->BarAt(100, 100), -1);
}

TEST_F(MetricsAnalysisTest, DetailFormWithNextFunctionAndSymbols) {
  ASSERT_EQ(AnalyseDocument(ctx, doc), 1);
  std::vector<std::pair<std::string, std::string>> seen;
  auto look = [&](Form& f) {
    // Each label with id 0 is followed by the control that holds its value, and the pair is
    // collected.
    for (std::size_t i = 0; i + 1 < f.controls.size(); ++i)
      if (f.controls[i].kind == FormControl::Label && f.controls[i].id == 0)
        seen.push_back({f.controls[i].text, f.controls[i + 1].text});
  };
  std::vector<std::string> symbols;
  std::string empty;
  // The first detail form, for g, asks for the symbol list. The second callback reads that list
  // and closes it. The third presses Next on the detail form shown again, and the fourth sees e.
  host.forms.push_back([&](Form& f) {
    look(f);
    return kDetailSymbols;
  });
  host.forms.push_back([&](Form& f) {
    symbols = f.Find(kDetailIdentifiers)->items;
    return kIdOk;
  });
  host.forms.push_back([](Form&) { return kDetailNext; });
  host.forms.push_back([&](Form& f) {
    empty = f.Find(kDetailEmpty)->text;
    EXPECT_EQ(f.Value(kDetailName), "e");
    return kIdOk;
  });
  // The detail form starts at bar 0, which is g.
  chart->openDetail(0);
  std::vector<std::pair<std::string, std::string>> expected = {
      {"Name", ""},           {"Lines:", "2"},           {"Characters :", "15"},
      {"Operands :", "1"},    {"Operators :", "1"},      {"References :", "1"},
      {"Control operators", "1"}, {"Total operands :", "2"}, {"Total operators :", "2"},
      {"Expressions :", "1"}, {"Length:", "4"},          {"Volume :", "4"},
      {"Level:", "1"},        {"Density", "4"},          {"Comments (%) :", "0.00"},
      {"Gotos :", "0"},       {"Maximal depth :", "1"}};
  EXPECT_EQ(seen, expected);
  // The identifier list for g holds only "a".
  EXPECT_EQ(symbols, (std::vector<std::string>{"a"}));
  // e has no measurable body, so its detail form shows this text.
  EXPECT_EQ(empty, "Empty function/file");
}

TEST_F(MetricsAnalysisTest, ReportHasAHeaderAndALinePerFunction) {
  // The report is built straight from the measurements, with no chart or form. Its g row repeats
  // the detail form's values, and e gets only its name and the empty marker.
  std::string report = MetricsReport(MeasureDocument(doc.Lines(), functions, IsCKeyword));
  EXPECT_EQ(report,
            "Name\tLines\tCharacters\tOperands\tOperators\tReferences\tControl operators\t"
            "Total operands\tTotal operators\tExpressions\tLength\tVolume\tLevel\tDensity\t"
            "Comments (%)\tGotos\tMaximal depth\n"
            "g\t2\t15\t1\t1\t1\t1\t2\t2\t1\t4\t4\t1\t4\t0.00\t0\t1\n"
            "e\tEmpty function/file\n");
}

}  // namespace
}  // namespace mirel
