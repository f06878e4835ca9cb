// A small stand-in for libFuzzer's main: replays the corpus (files or directories given on the
// command line), then feeds -runs=N mutations of it made from a fixed seed, so every run of the
// smoke test sees the same inputs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Pushes the same bytes to the fuzz target as every run sees them; the target's return value is
// ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Takes the string by value, so the corpus entry stays as read; applies 1 to 8 edits, each of six
// kinds chosen at random. On an empty string the position is 0, and overwriting, erasing and
// copying are skipped.
std::string Mutate(std::string s, std::mt19937& random) {
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits; ++i) {
    const size_t at = s.empty() ? 0 : random() % s.size();
    switch (random() % 6) {
      case 0:
        if (!s.empty()) s[at] = static_cast<char>(random());
        break;
      case 1:
        // The index runs 0 to 8, so it picks one of the nine characters and never the terminating
        // null.
        s.insert(at, 1, "@;:.\n\r\x80$1"[random() % 9]);
        break;
      case 2:
        // Erases 1 to 16 characters; erase stops at the end of the string.
        if (!s.empty()) s.erase(at, 1 + random() % 16);
        break;
      case 3:
        s.resize(at);
        break;
      case 4:
        // Copies up to 63 characters from a random start, fewer when the start lies near the end.
        if (!s.empty()) s.insert(at, s.substr(random() % s.size(), random() % 64));
        break;
      case 5:
        s.insert(at, std::to_string(random()) + "." + std::to_string(random() % 300));
        break;
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 0;
  std::vector<std::string> corpus;
  for (int i = 1; i < argc; ++i) {
    // A later -runs= overrides an earlier one; text strtol cannot read gives 0, so only the corpus
    // is replayed.
    if (std::strncmp(argv[i], "-runs=", 6) == 0) {
      runs = std::strtol(argv[i] + 6, nullptr, 10);
      continue;
    }
    std::vector<std::filesystem::path> files;
    // Takes only the directory's own entries, sorted so the corpus order, and so each mutation, is
    // the same on any file system.
    if (std::filesystem::is_directory(argv[i])) {
      for (const auto& e : std::filesystem::directory_iterator(argv[i])) files.push_back(e.path());
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(argv[i]);
    }
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // With no files, one empty input keeps the modulus below nonzero and still lets mutations grow
  // from nothing.
  if (corpus.empty()) corpus.emplace_back();
  for (const auto& c : corpus) Run(c);
  // A fixed seed makes the sequence of picks and edits the same on every run.
  std::mt19937 random(20261213);
  for (long i = 0; i < runs; ++i) Run(Mutate(corpus[random() % corpus.size()], random));
  std::printf("%zu corpus inputs and %ld mutations ran\n", corpus.size(), runs);
  return 0;
}
