// A 100 MB, 2,000,000-line C source through the core: a session opens it in a window and paints
// it (reading, comment spans, colouring), jumps to its end and to lines far apart, and types
// into it with a paint after each key; vim -es does the same on the same file in the rows
// beside. The resident memory the open document costs is reported as a multiple of the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/view_input.h"
#include "editor/view_paint.h"
#include "ide/session.h"
#include "platform/memory_mdi.h"
#include "platform/scripted_host.h"

namespace {

namespace fs = std::filesystem;
using namespace mirel;

const char* const kFile = "/tmp/mirel-large-file-bench.c";
constexpr int kLines = 2000000;

// Plain C with line comments, one-line and several-line block comments now and then.
void MakeFile() {
  if (fs::exists(kFile) && fs::file_size(kFile) > (90u << 20)) return;
  std::ofstream out(kFile, std::ios::binary);
  for (int i = 0; i < kLines; ++i) {
    switch (i % 40) {
      case 0: out << "/* block " << i << " of the generated text:\n"; break;
      case 1: out << "   it runs over two lines */\n"; break;
      case 2: out << "static int function_" << i << "(int count, char *buffer)\n"; break;
      case 3: out << "{\n"; break;
      case 39: out << "}\n"; break;
      default:
        if (i % 7 == 0) out << "    count += buffer[" << i % 97 << "]; // add the byte at this place\n";
        else out << "    if (count > " << i % 1000 << ") return count * " << i % 13 << " + 1234567;\n";
    }
  }
}

struct NullCanvas : Canvas {
  void FillRect(const Rect&, Colour) override {}
  void DrawText(int, int, std::string_view, Colour, Colour, unsigned) override {}
  void InvertRect(const Rect&) override {}
  void ScrollRect(const Rect&, int) override {}
  void PlaceCaret(int, int, int, int) override {}
};

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * ::sysconf(_SC_PAGESIZE);
}

// A session on a scripted host with its registry in /tmp, the file open in a painted window.
struct Opened {
  ScriptedHost host;
  MemoryMdi mdi;
  std::unique_ptr<Session> session;
  View* view = nullptr;
  NullCanvas canvas;

  Opened() {
    ::setenv("MIREL_REGISTRY", "/tmp/mirel-large-file-bench.registry", 1);
    session = std::make_unique<Session>(host, mdi, "/tmp/mirel");
    session->Start("/w");
  }
  void Open() {
    session->App().OpenDocument(kFile);
    view = session->GetEditor().Active();
    session->GetEditor().SetClientSize(*view, 1000, 750);
    Paint();
  }
  void Paint() {
    session->GetEditor().Refresh();
    PaintView(session->GetEditor(), *view, canvas, 0, view->LastRow());
  }
  void Command(int id, long argument = 0) {
    session->Command(id, argument);
    Paint();
  }
};

Opened& Shared() {
  static Opened* opened = [] {
    MakeFile();
    auto* o = new Opened;
    o->Open();
    return o;
  }();
  return *opened;
}

int Vim(const std::string& commands) {
  const std::string line = "vim -es -u NONE -i NONE -N " + commands + " -c 'q!' " + kFile + " < /dev/null";
  return std::system(line.c_str());
}

void BM_OpenAndPaint(benchmark::State& state) {
  MakeFile();
  double multiple = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Opened o;
      const long before = ResidentBytes();
      state.ResumeTiming();
      o.Open();
      state.PauseTiming();
      // The first open counts: later ones reuse the memory the earlier ones gave back.
      if (multiple == 0)
        multiple = static_cast<double>(ResidentBytes() - before) / static_cast<double>(fs::file_size(kFile));
    }
    state.ResumeTiming();
  }
  state.counters["memory_x_file"] = multiple;
}

void BM_VimOpen(benchmark::State& state) {
  MakeFile();
  for (auto _ : state)
    if (Vim("") != 0) state.SkipWithError("vim did not run");
}

// Ctrl+End, then Ctrl+Home: two jumps, each painted.
void BM_JumpEndAndTop(benchmark::State& state) {
  Opened& o = Shared();
  for (auto _ : state) {
    o.Command(1122);
    o.Command(1121);
  }
}

// Go to line: far apart lines, each painted.
void BM_GoToLine(benchmark::State& state) {
  Opened& o = Shared();
  long line = 1;
  for (auto _ : state) {
    line = (line * 7919 + 104729) % kLines + 1;
    o.Command(1186, line);
  }
}

void BM_VimOpenAndJump(benchmark::State& state) {
  MakeFile();
  for (auto _ : state)
    if (Vim("-c 'normal G' -c 'normal gg' -c 'normal 1234567G'") != 0) state.SkipWithError("vim did not run");
}

// Twenty characters typed in the middle of the text, each followed by a paint; then undone.
void BM_TypeTwentyKeys(benchmark::State& state) {
  Opened& o = Shared();
  o.Command(1186, kLines / 2);
  for (auto _ : state) {
    for (char c : std::string("int typed_here = 42;")) {
      ViewChar(o.session->GetEditor(), *o.view, static_cast<unsigned char>(c), 0);
      o.Paint();
    }
    state.PauseTiming();
    for (int k = 0; k < 20; ++k) o.Command(1110);
    state.ResumeTiming();
  }
}

void BM_VimOpenAndType(benchmark::State& state) {
  MakeFile();
  for (auto _ : state)
    if (Vim("-c 'normal 1000000Giint typed_here = 42;'") != 0) state.SkipWithError("vim did not run");
}

BENCHMARK(BM_OpenAndPaint)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_VimOpen)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JumpEndAndTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoToLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VimOpenAndJump)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TypeTwentyKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VimOpenAndType)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
