// The expression engine against GNU grep -E on the same 100 MB text, pattern by pattern: each
// pair of rows counts the matching lines, ours searching line by line as the editor does.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/regex.h"

namespace {

// The generator stops at the first line end at or past this size (100 × 2^20 bytes), so the text
// runs a little over it.
constexpr std::size_t kTextBytes = 100u << 20;
// grep reads the same text from this file, so both rows of a pair scan identical bytes.
const char* const kTextPath = "/tmp/mirel-regex-bench.txt";

// Source-like lines from a small vocabulary; the rare words below appear now and then.
const std::string& Text() {
  // Built once, on the first call, and shared by every benchmark so that all rows count over the
  // same text.
  static const std::string text = [] {
    const char* words[] = {"int",   "return", "buffer", "count", "static", "while", "index",
                           "value", "struct", "length", "node",  "if",     "else",  "char",
                           "(",     ")",      "{",      "}",     ";",      "=",     "+",
                           "data",  "pointer", "size",  "next",  "result", "for",   "void"};
    const char* rare[] = {"needle_lock", "haystack", "mutex_lock", "omega", "delta_unlock"};
    std::string t;
    // A line adds at most 14 words of at most 12 letters plus a blank, which is 182 bytes, so the
    // last line fits in the extra 200 without a reallocation.
    t.reserve(kTextBytes + 200);
    unsigned seed = 7;
    // The fixed seed makes the text the same on every run; each call returns a value from 0 to n −
    // 1.
    auto next = [&](unsigned n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % n;
    };
    while (t.size() < kTextBytes) {
      for (unsigned w = 3 + next(12); w > 0; --w) {
        // About one word in 400 comes from the rare list, and a line has from 3 to 14 words.
        t += next(400) == 0 ? rare[next(std::size(rare))] : words[next(std::size(words))];
        t += ' ';
      }
      // The trailing blank becomes the line end, so the text always ends in a newline.
      t.back() = '\n';
    }
    return t;
  }();
  return text;
}

const std::vector<std::string_view>& Lines() {
  static const std::vector<std::string_view> lines = [] {
    std::vector<std::string_view> v;
    std::string_view t = Text();
    // Since the text ends in a newline, find always succeeds here; the views leave out the newline
    // and stay valid as long as the static text.
    for (std::size_t at = 0; at < t.size();) {
      std::size_t end = t.find('\n', at);
      v.push_back(t.substr(at, end - at));
      at = end + 1;
    }
    return v;
  }();
  return lines;
}

void WriteTextFile() {
  if (std::filesystem::exists(kTextPath) && std::filesystem::file_size(kTextPath) == Text().size())
    return;
  std::ofstream(kTextPath, std::ios::binary) << Text();
}

void Ours(benchmark::State& state, const char* pattern) {
  mirel::RegexError error;
  auto regex = mirel::Regex::Compile(pattern, &error);
  if (!regex) {
    state.SkipWithError("pattern does not compile");
    return;
  }
  const auto& lines = Lines();
  mirel::RegexMatch match;
  for (auto _ : state) {
    long count = 0;
    for (std::string_view line : lines)
      count += regex->Search(line, 0, &match) == mirel::RegexResult::kMatch;
    benchmark::DoNotOptimize(count);
    state.counters["lines"] = static_cast<double>(count);
  }
  // The bytes are the whole text, newlines included, as in the grep rows, so the two throughputs
  // compare.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  // Seconds and microseconds are added separately, then joined; only children already waited for
  // are counted, and pclose waits for each grep.
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall time, and grep's own processor time as "grep_cpu_ms": on a busy machine compare that with
// the CPU column of our rows.
void Grep(benchmark::State& state, const char* pattern) {
  WriteTextFile();
  std::string command = std::string("LC_ALL=C grep -E -c '") + pattern + "' " + kTextPath;
  // The difference over the whole loop, divided by the iterations, gives grep's processor time per
  // run.
  double cpuBefore = ChildrenCpuSeconds();
  for (auto _ : state) {
    FILE* out = popen(command.c_str(), "r");
    long count = 0;
    // A failed start or an unreadable count marks the row as an error and leaves the count at 0.
    if (!out || std::fscanf(out, "%ld", &count) != 1) state.SkipWithError("grep did not run");
    if (out) pclose(out);
    state.counters["lines"] = static_cast<double>(count);
  }
  state.counters["grep_cpu_ms"] =
      (ChildrenCpuSeconds() - cpuBefore) * 1000 / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}

// Wall time is used because grep works in a child process, whose processor time is not counted as
// the parent's.
#define PAIR(label, pattern)                                                         \
  BENCHMARK_CAPTURE(Ours, label, pattern)->Unit(benchmark::kMillisecond)->UseRealTime(); \
  BENCHMARK_CAPTURE(Grep, label, pattern)->Unit(benchmark::kMillisecond)->UseRealTime()

PAIR(literal, "haystack");
// Matches needle_lock and mutex_lock but not delta_unlock, whose lock follows an n rather than an
// underscore.
PAIR(class_with_literal, "[a-z]+_lock");
PAIR(alternation, "omega|haystack|needle");

}  // namespace

BENCHMARK_MAIN();
