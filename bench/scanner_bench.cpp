// The C scanner on a 100,000-line C file: the function finder, the check before saving, the
// comment scanner and the change hook of typing.
#include <benchmark/benchmark.h>

#include <string>

#include "language/c_functions.h"
#include "language/language_list.h"
#include "language/language_support.h"
#include "platform/scripted_host.h"
#include "language/source_check.h"

namespace {

// A C file of small functions with comments, strings, character constants and directives.
const mirel::TextLines& CFile() {
  static const mirel::TextLines lines = [] {
    std::vector<std::string> v;
    for (int f = 0; v.size() < 100000; ++f) {
      std::string n = std::to_string(f);
      v.push_back("/* function " + n + " { not a brace } */");
      v.push_back("#if defined(FEATURE_" + n + ")");
      v.push_back("static int helper_" + n + "(int a, const char *s);");
      v.push_back("#endif");
      v.push_back("int function_" + n + "(int count, char **names)");
      v.push_back("{");
      v.push_back("    int i, total = 0;  // running sum");
      v.push_back("    for (i = 0; i < count; i++) {");
      v.push_back("        if (names[i][0] == '{' || names[i][0] == '\\'')");
      v.push_back("            total += printf(\"%s (%d)\\n\", names[i], i);");
      v.push_back("    }");
      v.push_back("    return total;");
      v.push_back("}");
      v.push_back("");
    }
    return mirel::TextLines(std::move(v));
  }();
  return lines;
}

void FindCFunctions(benchmark::State& state) {
  mirel::FunctionList list;
  for (auto _ : state) benchmark::DoNotOptimize(mirel::ScanCFunctions(CFile(), list));
  state.counters["functions"] = static_cast<double>(list.entries.size());
  state.counters["lines"] = CFile().Count();
}
BENCHMARK(FindCFunctions)->Unit(benchmark::kMillisecond);

void CheckCSource(benchmark::State& state) {
  std::string message;
  for (auto _ : state) benchmark::DoNotOptimize(mirel::CheckCSource({"big.c", CFile()}, &message));
  if (!message.empty()) state.SkipWithError(message.c_str());
}
BENCHMARK(CheckCSource)->Unit(benchmark::kMillisecond);

// The colouring rescans a document's comments after an edit.
void ScanCComments(benchmark::State& state) {
  mirel::LanguageList languages;
  languages.CreateBuiltinLanguages();
  mirel::CommentRanges spans;
  for (auto _ : state) mirel::ScanComments(*languages.FindCLanguage(), CFile(), spans);
  state.counters["spans"] = static_cast<double>(spans.size());
}
BENCHMARK(ScanCComments)->Unit(benchmark::kMillisecond);

// What typing costs in a document of that size: the change hook reads the typed line's comments
// again and puts the spans back as positions.
void TypedCharacterHook(benchmark::State& state) {
  mirel::ScriptedHost host;
  mirel::BlockAllocator allocator(&host);
  mirel::LanguageList languages;
  languages.CreateBuiltinLanguages();
  mirel::LanguageSupport support(host, languages);
  mirel::Document doc(allocator, "big.c");
  for (int i = 0; i < CFile().Count(); ++i)
    doc.Link(mirel::NewLineRecord(allocator, CFile().Line(i)), doc.Head());
  support.ChooseLanguage(doc, "c");
  mirel::LineRecord* line = doc.LineAt(50000);
  for (auto _ : state) support.Changed(doc, line, 0, 'x');
  state.counters["spans"] = static_cast<double>(doc.commentSpans.size());
}
BENCHMARK(TypedCharacterHook)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
