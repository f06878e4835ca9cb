// Any text at all, however broken, must leave the scanners with an answer and nothing read
// outside the lines (the tests run under the address sanitizer).
#include <gtest/gtest.h>

#include "language/c_functions.h"
#include "language/language_list.h"
#include "language/source_check.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

TEST(ScannerRobustness, ArbitraryTextGetsAnAnswer) {
  const std::string alphabet = "/*\"'\\#{}()[];,_f or x0\t:+=-!Cc(*{}--";
  unsigned seed = 99;
  auto next = [&](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  LanguageList languages;
  languages.CreateBuiltinLanguages();
  ScriptedHost host;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> text(next(6));
    for (auto& line : text)
      for (unsigned k = next(14); k > 0; --k) line += alphabet[next(static_cast<unsigned>(alphabet.size()))];
    if (round % 7 == 0) text.push_back("__declspec");
    TextLines lines(text);
    FunctionList list;
    ScanCFunctions(lines, list);
    for (const auto& f : list.entries) {
      EXPECT_GE(f.parenLine, 1);
      EXPECT_LE(f.endLine, lines.Count());
    }
    std::string message;
    CheckCSource({"r.c", lines}, &message);
    CheckEiffelSource({"r.e", lines}, &message);
    for (const auto& language : languages.records()) {
      CommentRanges ranges;
      ScanComments(*language, lines, ranges);
      FindFunctions(host, *language, {"r", lines}, list);
    }
  }
}

}  // namespace
}  // namespace mirel
