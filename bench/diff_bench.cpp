// The line difference engine against its peer, GNU "diff -n", which writes the same kind of
// edit script. Generated pairs of 10^4, 10^5 and 10^6 lines with 1% and 10% of the lines
// changed here and there, and one pair of large real files. At the end a table gives, for each
// pair, our time / diff's time and our script length / diff's. Times are processor times (ours
// of this thread, diff's of its process), so a busy machine does not tilt the ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>

#include "diff/edit_script.h"
#include "diff/line_diff.h"
#include "diff/text_lines.h"

extern char** environ;

namespace mirel {
namespace {

namespace fs = std::filesystem;

struct Pair {
  std::string name, file1, file2;
};

// Source-like text: mostly distinct statements, with the braces, blank lines and returns that
// real C files repeat.
std::string GeneratedText(int lines, std::mt19937& rng) {
  static const char* kCommon[] = {"", "}", "{", "    return 0;", "    break;", "  }"};
  std::string out;
  std::uniform_int_distribution<int> pick(0, 99);
  for (int i = 0; i < lines; ++i) {
    int p = pick(rng);
    if (p < 18)
      out += kCommon[p % 6];
    else
      out +=
          "    value_" + std::to_string(i) + " = compute(" + std::to_string(rng() % 1000) + ", x);";
    out += '\n';
  }
  return out;
}

// Changes percent of the lines, scattered: each one deleted, replaced, or preceded by a new line.
std::string ScatteredChanges(const std::string& text, int percent, std::mt19937& rng) {
  std::string out;
  std::uniform_int_distribution<int> pick(0, 999);
  TextLines lines = SplitLines(text);
  for (int i = 0; i < lines.Count(); ++i) {
    int p = pick(rng);
    if (p < percent * 10) {
      switch (p % 3) {
        case 0:
          continue;  // deleted
        case 1:
          out += "    edited_" + std::to_string(i) + "();\n";
          continue;
        default:
          out += "    added_" + std::to_string(i) + "();\n";
          break;
      }
    }
    out += lines.lines[i];
    out += '\n';
  }
  return out;
}

// Lines drawn at random from four: two such files share few distinct lines and have no long
// common runs, the worst case of the middle-snake search.
std::string FewDistinctLines(int lines, std::mt19937& rng) {
  static const char* kLines[] = {"{", "}", "", "break;"};
  std::string out;
  for (int i = 0; i < lines; ++i) {
    out += kLines[rng() % 4];
    out += '\n';
  }
  return out;
}

std::string ScriptOfFiles(const Pair& pair) {
  std::string a = *ReadFileBytes(pair.file1), b = *ReadFileBytes(pair.file2);
  TextLines la = SplitLines(a), lb = SplitLines(b);
  std::vector<ChangeRecord> changes;
  CompareLines(la, lb, {}, changes);
  return EditScriptOf(changes, lb, LastLine::Bare);
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs "diff -n file1 file2 > out" without a shell; the length of what it wrote, and the
// processor time it took in seconds.
long RunGnuDiff(const Pair& pair, const std::string& out, double& seconds) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string tool = "diff", flag = "-n";
  char* argv[] = {tool.data(), flag.data(), const_cast<char*>(pair.file1.c_str()),
                  const_cast<char*>(pair.file2.c_str()), nullptr};
  pid_t pid = 0;
  int status = 0;
  rusage usage{};
  if (posix_spawnp(&pid, "diff", &actions, nullptr, argv, environ) == 0)
    wait4(pid, &status, 0, &usage);
  seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  posix_spawn_file_actions_destroy(&actions);
  return static_cast<long>(fs::file_size(out));
}

struct Measure {
  double seconds = 0;
  double bytes = 0;
};
std::map<std::string, Measure> ours, theirs;

// Keeps every run's time per iteration for the table printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      std::string name = run.benchmark_name();
      bool mine = name.rfind("mirel/", 0) == 0;
      std::string pair = name.substr(name.find('/') + 1);
      pair = pair.substr(0, pair.find("/"));
      Measure& m = (mine ? ours : theirs)[pair];
      m.seconds = run.GetAdjustedRealTime();
      auto bytes = run.counters.find("script_bytes");
      if (bytes != run.counters.end()) m.bytes = bytes->second;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-24s %12s %12s %10s %12s %12s %10s\n", "pair", "ours", "diff -n", "time",
                "our script", "their script", "length");
    for (const auto& [pair, m] : ours) {
      const Measure& t = theirs[pair];
      std::printf("%-24s %12.3f %12.3f %10.3f %12.0f %12.0f %10.4f\n", pair.c_str(), m.seconds,
                  t.seconds, m.seconds / t.seconds, m.bytes, t.bytes, m.bytes / t.bytes);
    }
  }
};

void Register(const Pair& pair, const std::string& scratch) {
  benchmark::RegisterBenchmark(("mirel/" + pair.name).c_str(),
                               [pair](benchmark::State& state) {
                                 size_t length = 0;
                                 for (auto _ : state) {
                                   double start = ThreadSeconds();
                                   std::string script = ScriptOfFiles(pair);
                                   state.SetIterationTime(ThreadSeconds() - start);
                                   length = script.size();
                                   benchmark::DoNotOptimize(script);
                                 }
                                 state.counters["script_bytes"] = static_cast<double>(length);
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
  std::string out = scratch + "/" + pair.name.substr(0, pair.name.find('/')) + ".out";
  benchmark::RegisterBenchmark(("gnu/" + pair.name).c_str(),
                               [pair, out](benchmark::State& state) {
                                 long length = 0;
                                 for (auto _ : state) {
                                   double seconds = 0;
                                   length = RunGnuDiff(pair, out, seconds);
                                   state.SetIterationTime(seconds);
                                 }
                                 state.counters["script_bytes"] = static_cast<double>(length);
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
}

}  // namespace
}  // namespace mirel

int main(int argc, char** argv) {
  using namespace mirel;
  benchmark::Initialize(&argc, argv);
  std::string scratch =
      (fs::temp_directory_path() / ("mirel-diff-bench-" + std::to_string(getpid()))).string();
  fs::create_directories(scratch);
  std::mt19937 rng(1);
  for (int lines : {10000, 100000, 1000000}) {
    std::string text = GeneratedText(lines, rng);
    for (int percent : {1, 10}) {
      std::string name = std::to_string(lines) + "-lines-" + std::to_string(percent) + "pct";
      Pair pair{name, scratch + "/" + name + ".a", scratch + "/" + name + ".b"};
      WriteFileBytes(pair.file1, text);
      WriteFileBytes(pair.file2, ScatteredChanges(text, percent, rng));
      Register(pair, scratch);
    }
  }
  for (int lines : {20000, 50000, 200000}) {
    std::string name = std::to_string(lines) + "-lines-4-distinct";
    Pair pair{name, scratch + "/" + name + ".a", scratch + "/" + name + ".b"};
    WriteFileBytes(pair.file1, FewDistinctLines(lines, rng));
    WriteFileBytes(pair.file2, FewDistinctLines(lines, rng));
    Register(pair, scratch);
  }
  // Consecutive versions of a real file from a folder given in MIREL_DIFF_VERSIONS (files in
  // name order), as a history replay makes them: at most 40 pairs spread over the history.
  if (const char* folder = std::getenv("MIREL_DIFF_VERSIONS")) {
    std::vector<std::string> versions;
    for (const auto& e : fs::directory_iterator(folder)) versions.push_back(e.path().string());
    std::sort(versions.begin(), versions.end());
    const size_t step = std::max<size_t>(1, versions.size() / 40);
    for (size_t i = 1; i < versions.size(); i += step)
      Register({"version-" + fs::path(versions[i]).filename().string(), versions[i - 1],
                versions[i]},
               scratch);
  }
  // Two large real files: one interface description generated in two forms.
  const std::string real1 = "/usr/share/mingw-w64/include/mshtml.h";
  const std::string real2 = "/usr/share/mingw-w64/include/mshtmlc.h";
  if (fs::exists(real1) && fs::exists(real2))
    Register({"mshtml.h-mshtmlc.h", real1, real2}, scratch);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(scratch);
  return 0;
}
