// Find in files against GNU grep -rn over a generated tree of 5,000 C files (a literal and an
// expression, with case and without), and the editor's plain search and Replace All over a
// 100 MB document against grep and sed on the same text. Each pair of rows does the same work;
// the first run of the tree also checks that both find the same lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "editor/editor.h"
#include "editor/search_commands.h"
#include "editor/search_replace.h"
#include "language/find_in_files_job.h"
#include "platform/memory_mdi.h"
#include "platform/scripted_host.h"

namespace {

namespace fs = std::filesystem;
using namespace mirel;

// Builds a fixed tree of generated C files and a 100 MiB text file under /tmp, each made once and
// reused by later runs, and times the editor's search code against grep and sed on them. One
// seeded generator drives both, so a given seed always yields the same text. Before find in files
// is timed, its file:line set is checked against grep's; the document benchmarks share one editor
// window that Big makes on first use.
const char* const kTree = "/tmp/mirel-find-bench";
const char* const kDocument = "/tmp/mirel-find-bench.txt";

// Advances seed in place and returns its bits from 16 up, reduced to 0..n-1.
unsigned Next(unsigned& seed, unsigned n) {
  seed = seed * 1103515245u + 12345u;
  return (seed >> 16) % n;
}

// Source-like lines from a small vocabulary; the rare words below turn up now and then.
std::string Line(unsigned& seed) {
  static const char* words[] = {"int",   "return", "buffer", "count", "static", "while", "index",
                                "value", "struct", "length", "node",  "if",     "else",  "char",
                                "(",     ")",      "{",      "}",     ";",      "=",     "+",
                                "data",  "pointer", "size",  "next",  "result", "for",   "void"};
  static const char* rare[] = {"needle_lock", "Needle_Lock", "mutex_lock(", "Mutex_unlock(", "omega"};
  // Indents by zero to two tabs, then writes 2 to 11 words, each followed by a space that the last
  // one turns into the newline.
  std::string line(Next(seed, 3), '\t');
  for (unsigned w = 2 + Next(seed, 10); w > 0; --w) {
    // About one word in 300 comes from rare, so hits stay sparse.
    line += Next(seed, 300) == 0 ? rare[Next(seed, std::size(rare))] : words[Next(seed, std::size(words))];
    line += ' ';
  }
  line.back() = '\n';
  return line;
}

void MakeTree() {
  // The tree's last file marks a finished build; when it exists the tree is reused as is.
  if (fs::exists(fs::path(kTree) / "d49" / "f99.h")) return;
  unsigned seed = 11;
  for (int d = 0; d < 50; ++d) {
    fs::path dir = fs::path(kTree) / ("d" + std::to_string(d));
    fs::create_directories(dir);
    for (int f = 0; f < 100; ++f) {
      // Every fourth file (f3, f7, ..., f99) gets .h, so both --include globs have work; each file
      // has 60 to 179 lines.
      std::ofstream out(dir / ("f" + std::to_string(f) + (f % 4 == 3 ? ".h" : ".c")), std::ios::binary);
      for (int l = 60 + static_cast<int>(Next(seed, 120)); l > 0; --l) out << Line(seed);
    }
  }
}

struct Pattern {
  const char* text;
  bool regex;
  bool ignoreCase;
};
// Indexed by DenseRange(0, 3); the expression matches "mutex_lock(" with case, and "Mutex_unlock("
// as well only when case is ignored.
const Pattern kPatterns[] = {
    {"needle_lock", false, false},
    {"needle_lock", false, true},
    {"mutex_[a-z]+\\(", true, false},
    {"mutex_[a-z]+\\(", true, true},
};

// LC_ALL=C makes grep compare bytes; -F takes the text literally and -E as an extended expression,
// following the regex flag.
std::string GrepCommand(const Pattern& p) {
  return std::string("LC_ALL=C grep -rn ") + (p.ignoreCase ? "-i " : "") + (p.regex ? "-E " : "-F ") +
         "--include='*.c' --include='*.h' '" + p.text + "' " + kTree;
}

std::vector<SearchHit> OurHits(const Pattern& p) {
  ScriptedHost host;
  FindRequest r;
  r.expression = p.text;
  // Case sensitivity is a bit that must be set, so it is set only when ignoreCase is false.
  r.options = static_cast<std::uint16_t>((p.ignoreCase ? 0 : kGrepCaseSensitive) | (p.regex ? kGrepRegex : 0));
  r.directory = kTree;
  r.subdirectories = true;
  FindInFilesJob job(r);
  job.Start(host);
  while (job.Step(std::chrono::seconds(10))) {
  }
  return job.TakeHits();
}

// Both sides' hits as "file:line".
void CheckSameHits(benchmark::State& state, const Pattern& p) {
  std::set<std::string> ours, theirs;
  for (const SearchHit& h : OurHits(p)) ours.insert(h.file + ":" + std::to_string(h.line));
  FILE* pipe = popen(GrepCommand(p).c_str(), "r");
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) {
    std::string line = buffer;
    // grep prints file:line:text, so cutting at the second colon leaves file:line, the same form
    // as ours.
    std::size_t first = line.find(':'), second = line.find(':', first + 1);
    theirs.insert(line.substr(0, second));
  }
  if (pipe) pclose(pipe);
  // Two empty sets would also compare equal, so finding nothing counts as a failure too.
  if (ours != theirs || ours.empty()) state.SkipWithError("the hits differ from grep's");
  state.counters["hits"] = static_cast<double>(ours.size());
}

void BM_FindInFiles(benchmark::State& state) {
  MakeTree();
  const Pattern& p = kPatterns[state.range(0)];
  CheckSameHits(state, p);
  for (auto _ : state) benchmark::DoNotOptimize(OurHits(p).size());
}

void BM_GrepRn(benchmark::State& state) {
  MakeTree();
  const std::string command = GrepCommand(kPatterns[state.range(0)]) + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) < 0) state.SkipWithError("grep did not run");
}

// The 100 MB document open in an editor window.
struct BigDocument {
  ScriptedHost host;
  BlockAllocator allocator{&host};
  MemoryMdi mdi;
  Editor editor{host, allocator};
  View* view = nullptr;
  BigDocument() {
    // Regenerated only when missing or under 100 MiB; otherwise the earlier file is reopened.
    if (!fs::exists(kDocument) || fs::file_size(kDocument) < (100u << 20)) {
      std::ofstream out(kDocument, std::ios::binary);
      unsigned seed = 5;
      std::size_t size = 0;
      while (size < (100u << 20)) {
        std::string line = Line(seed);
        size += line.size();
        out << line;
      }
      // The marker comes after every generated line, so a forward search for it must scan the
      // whole document.
      out << "last_line_marker\n";
    }
    editor.mdi = &mdi;
    view = editor.OpenView(mdi.CreateChild("big"), kDocument);
  }
};

BigDocument& Big() {
  static BigDocument big;
  return big;
}

void BM_DocumentSearch(benchmark::State& state) {
  BigDocument& b = Big();
  SearchMatcher matcher("last_line_marker", false, false, IdentifierCharacters());
  for (auto _ : state) {
    // Each iteration starts over from the first line, column 0.
    SearchCursor cursor = CursorAt(*b.view->doc, b.view->doc->First(), 0);
    benchmark::DoNotOptimize(NextMatch(*b.view->doc, matcher, cursor, SearchDirection::Forwards));
  }
}

void BM_GrepDocument(benchmark::State& state) {
  Big();
  // -m1 stops grep at its first match, which is the marker at the end, so both sides read the same
  // span.
  const std::string command = std::string("LC_ALL=C grep -n -F -m1 last_line_marker ") + kDocument + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) < 0) state.SkipWithError("grep did not run");
}

// Replace All of a common word by a longer one, then back, in the document's editor window.
void BM_ReplaceAll(benchmark::State& state) {
  BigDocument& b = Big();
  const char* words[] = {"index", "position"};
  int replaced = 0;
  for (auto _ : state) {
    for (int way = 0; way < 2; ++way) {
      SearchMatcher matcher(words[way], false, false, IdentifierCharacters());
      ReplaceRun run{matcher, SearchDirection::Forwards, words[1 - way]};
      // Each pass starts with the caret at the top of the document and searches forwards.
      b.view->set.caret = {b.view->doc->First(), 0};
      replaced += ReplaceInView(b.editor, *b.view, run);
    }
    // The undo records of the two passes are dropped outside the timed part, so later iterations
    // do not start with a longer undo history.
    state.PauseTiming();
    b.editor.undo.Reset();
    state.ResumeTiming();
  }
  state.counters["replaced"] = benchmark::Counter(replaced, benchmark::Counter::kAvgIterations);
}

void BM_SedDocument(benchmark::State& state) {
  Big();
  // Two seds in a pipe make the same two passes as BM_ReplaceAll, index to position and back.
  const std::string command = std::string("LC_ALL=C sed -e 's/index/position/g' ") + kDocument +
                              " | LC_ALL=C sed -e 's/position/index/g' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) < 0) state.SkipWithError("sed did not run");
}

BENCHMARK(BM_FindInFiles)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepRn)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SedDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
