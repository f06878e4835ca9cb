// Put and get against a CMS file of a 5,000-line source with 1, 100, 200 and 1,000 revisions, 1%
// of the lines changed between revisions. Put stores one more head; get rebuilds the head (its
// full text) and revision 1.1 (every edit script of the trunk applied in turn), so the growth
// with the number of revisions shows. cms_history_bench compares with RCS on real histories.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>

#include "cms/cms_get.h"
#include "cms/cms_put.h"
#include "cms/cms_session.h"
#include "diff/text_lines.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

constexpr int kLines = 5000;

std::string TextOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// 1% of the lines of lines replaced by new ones.
void Change(std::vector<std::string>& lines, std::mt19937& rng, int revision) {
  std::uniform_int_distribution<int> pick(0, kLines - 1);
  for (int i = 0; i < kLines / 100; ++i)
    lines[pick(rng)] = "    value = compute(" + std::to_string(revision) + ", " +
                       std::to_string(i) + ");";
}

struct Archive {
  fs::path dir;
  std::string working;
  std::string cmsFile;
  std::string nextText;
  int seconds = 0;
};

class Bench {
 public:
  Bench() : session_(host_) {
    session_.user = "bench";
    session_.now = [this] { return "2024.1.1.0.0." + std::to_string(++seconds_); };
  }
  // A CMS file with n revisions, made once per n.
  Archive& With(int n) {
    auto it = archives_.find(n);
    if (it != archives_.end()) return it->second;
    Archive& a = archives_[n];
    a.dir = fs::temp_directory_path() / ("cms_bench_" + std::to_string(getpid()) + "_" +
                                         std::to_string(n));
    fs::remove_all(a.dir);
    fs::create_directories(a.dir / "CMS");
    a.working = (a.dir / "main.c").string();
    a.cmsFile = (a.dir / "CMS" / "main.c").string();
    session_.cmsDirectory = (a.dir / "CMS").string();
    std::mt19937 rng(7);
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) lines.push_back("    line(" + std::to_string(i) + ");");
    for (int r = 1; r <= n; ++r) {
      if (r > 1) Change(lines, rng, r);
      WriteFileBytes(a.working, TextOf(lines));
      Put(a);
    }
    Change(lines, rng, n + 1);
    a.nextText = TextOf(lines);
    return a;
  }
  bool Put(Archive& a) {
    session_.cmsDirectory = (a.dir / "CMS").string();
    PutRequest r;
    r.file = a.working;
    r.quiet = true;
    return CmsPut(session_, r);
  }
  bool Get(Archive& a, const std::string& revision) {
    session_.cmsDirectory = (a.dir / "CMS").string();
    GetRequest r;
    r.file = a.working;
    r.revision = revision;
    r.quiet = true;
    r.skipOverwriteCheck = true;
    r.output = (a.dir / "out.c").string();
    return CmsGet(session_, r);
  }
  ~Bench() {
    for (auto& [n, a] : archives_) fs::remove_all(a.dir);
  }

 private:
  ScriptedHost host_;
  CmsSession session_;
  int seconds_ = 0;
  std::map<int, Archive> archives_;
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void BM_PutNewHead(benchmark::State& state) {
  Bench& b = TheBench();
  Archive& a = b.With(static_cast<int>(state.range(0)));
  const std::string stored = ReadFileBytes(a.cmsFile).value();
  for (auto _ : state) {
    state.PauseTiming();
    WriteFileBytes(a.cmsFile, stored);
    WriteFileBytes(a.working, a.nextText);
    state.ResumeTiming();
    if (!b.Put(a)) state.SkipWithError("put failed");
  }
  WriteFileBytes(a.cmsFile, stored);
  state.counters["archive_KiB"] = static_cast<double>(stored.size()) / 1024;
}

void BM_GetHead(benchmark::State& state) {
  Bench& b = TheBench();
  Archive& a = b.With(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (!b.Get(a, "")) state.SkipWithError("get failed");
}

void BM_GetFirstRevision(benchmark::State& state) {
  Bench& b = TheBench();
  Archive& a = b.With(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (!b.Get(a, "1.1")) state.SkipWithError("get failed");
}

BENCHMARK(BM_PutNewHead)->Arg(1)->Arg(100)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetHead)->Arg(1)->Arg(100)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetFirstRevision)->Arg(1)->Arg(100)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirel

BENCHMARK_MAIN();
