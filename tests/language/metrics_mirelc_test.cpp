// The C scanner feeding the measures, and mirelc metrics on a file.
#include <gtest/gtest.h>

#include "language/metrics_c_functions.h"
#include "../mirelc_runner.h"
#include "string_table_fixture.h"

namespace mirel {
namespace {

// A small C file with a header line, add under a one-line block comment, an empty one-line
// function, and main. It yields a header row and one row for each function.
const char* kProgram =
    "#include <stdio.h>\n"
    "/* Adds. */\n"
    "int add(int a, int b)\n"
    "{\n"
    "\treturn a + b;\n"
    "}\n"
    "\n"
    "void empty(void) {}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "\tint i;\n"
    "\tfor (i = 0; i < 3; i++)\n"
    "\t\tif (add(i, 1) > 2) printf(\"%d\\n\", i);\n"
    "\treturn 0;\n"
    "}\n";

TEST(MetricsCFunctions, TheScannersFunctionsAsTheMeasuringWantsThem) {
  SourceLines lines = {"int f(int a)", "{", "\treturn a;", "}", "void g(void) {}"};
  auto functions = CFunctionLines(lines);
  ASSERT_EQ(functions.size(), 2u);
  EXPECT_EQ(functions[0].name, "f");
  EXPECT_EQ(functions[0].nameLine, 0);
  EXPECT_EQ(functions[0].bodyLine, 1);
  // endLine is one past the line of the closing brace. So the one-line g has bodyLine 4 and
  // endLine 5.
  EXPECT_EQ(functions[0].endLine, 4);
  EXPECT_EQ(functions[1].name, "g");
  EXPECT_EQ(functions[1].bodyLine, 4);
  EXPECT_EQ(functions[1].endLine, 5);
}

TEST(MetricsCFunctions, AnalysisOverTheLanguagesOfTheIde) {
  ScriptedHost host;
  BlockAllocator allocator(&host);
  LanguageList languages;
  languages.CreateBuiltinLanguages();
  LanguageSupport support(host, languages);
  Document doc(allocator, "/src/prog.c");
  for (const char* t : {"int f(int a)", "{", "\treturn a;", "}"})
    doc.Link(NewLineRecord(allocator, t), doc.Head());
  std::shared_ptr<MetricsChart> chart;
  // The callback is handed the chart that the analysis builds, and the test keeps it for the
  // checks below.
  AnalysisContext ctx =
      AnalysisOver(host, support, languages, [&](std::shared_ptr<MetricsChart> c) { chart = c; });
  ASSERT_EQ(AnalyseDocument(ctx, doc), 1);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->names, std::vector<std::string>{"f"});
  EXPECT_EQ(chart->controlOperators, std::vector<double>{1});  // "return", a keyword
}

using MetricsMirelc = StringTableTest;

TEST_F(MetricsMirelc, ALinePerFunction) {
  MirelcRun run = RunMirelc("metrics " + Write("prog.c", kProgram));
  ASSERT_EQ(run.status, 0) << run.out;
  std::vector<std::string> rows;
  // Splits the output at each newline. Any text after the last newline is not kept as a row.
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
    rows.push_back(run.out.substr(at, end - at));
  ASSERT_EQ(rows.size(), 4u) << run.out;
  EXPECT_EQ(rows[0].rfind("Name\tLines\tCharacters\t", 0), 0u);
  // add: its comment line (11 characters) and two body lines; operands a and b, operators
  // return and "+" of one kind: Volume 4 log2 3, Level (2 / 1) (2 / 2).
  EXPECT_EQ(rows[1], "add\t3\t26\t2\t1\t2\t1\t2\t2\t1\t4\t6.33985\t2\t3.16993\t42.31\t0\t1");
  // A function whose body is empty gets this short row in place of the numbers.
  EXPECT_EQ(rows[2], "empty\tEmpty function/file");
  EXPECT_EQ(rows[3].rfind("main\t", 0), 0u);
}

TEST_F(MetricsMirelc, NoFunctions) {
  MirelcRun run = RunMirelc("metrics " + Write("decl.c", "int x;\n"));
  // A file that defines no function makes mirelc exit with status 1 and print the reason.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("No functions defined in this file"), std::string::npos);
}

}  // namespace
}  // namespace mirel
