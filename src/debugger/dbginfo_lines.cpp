// Addresses, lines and the current scope.
#include <cstdlib>
#include <strings.h>

#include "debugger/coff_symbols.h"
#include "debugger/dbginfo.h"

namespace mirel::debugger {

namespace {

// The worst distance between two 16-bit line numbers, and more.
constexpr int kNoDistance = 70000;

// A file name without its directory and extension.
std::string_view Stem(std::string_view path) {
  // Example: "src\\Main.c" gives "Main". A name without a dot is kept whole, because rfind returns
  // npos and substr then takes the rest.
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return path.substr(0, path.rfind('.'));
}

}  // namespace

// The ranges are half-open and modules are tried in order, so the lowest-numbered module wins
// where spans overlap.
int DebugInfo::ModuleOfAddress(uint32_t address) const {
  for (size_t m = 1; m < modules_.size(); ++m)
    if (address >= modules_[m].codeStart && address < modules_[m].codeEnd) return static_cast<int>(m);
  return 0;
}

FunctionRecord* DebugInfo::FunctionOfAddress(int module, uint32_t address) {
  if (module <= 0 || module >= static_cast<int>(modules_.size())) return nullptr;
  for (auto& f : modules_[module].functions)
    if (f->start == address || (address >= f->start && address < f->end)) return f.get();
  return nullptr;
}

int DebugInfo::SourceFileOfAddress(int module, uint32_t address, int* range) {
  if (module <= 0 || module >= static_cast<int>(modules_.size())) return -1;
  ModuleRecord& m = modules_[module];
  for (size_t i = 0; i < m.sourceFiles.size(); ++i) {
    const auto& ranges = m.sourceFiles[i].ranges;
    for (size_t r = 0; r < ranges.size(); ++r) {
      if (address >= ranges[r].start && address < ranges[r].end) {
        if (range) *range = static_cast<int>(r);
        // The module's current source file changes only when a range holds the address.
        m.currentSourceFile = static_cast<int>(i);
        return static_cast<int>(i);
      }
    }
  }
  return -1;
}

std::optional<LinePlace> DebugInfo::LineOfAddress(uint32_t address) const {
  // An exact entry anywhere wins; failing that, the entry nearest below the address inside the
  // range that holds it: the line whose code the address lies in.
  std::optional<LinePlace> inside;
  uint32_t insideAddress = 0;
  for (size_t m = 1; m < modules_.size(); ++m) {
    const ModuleRecord& module = modules_[m];
    // This skips modules whose code span cannot hold the address.
    if (address < module.codeStart || address > module.codeEnd) continue;
    for (size_t f = 0; f < module.sourceFiles.size(); ++f) {
      for (const LineRange& range : module.sourceFiles[f].ranges) {
        const bool holds = address >= range.start && address < range.end;
        for (size_t e = 0; e < range.addresses.size(); ++e) {
          const uint32_t a = range.addresses[e];
          LinePlace place{static_cast<int>(m), static_cast<int>(f), range.lines[e]};
          if (a == address) return place;
          if (holds && a < address && (!inside || a > insideAddress)) {
            inside = place;
            insideAddress = a;
          }
        }
      }
    }
  }
  return inside;
}

LineAddress DebugInfo::AddressOfLine(int module, int file, int line) const {
  LineAddress best;
  if (module <= 0 || module >= static_cast<int>(modules_.size())) return best;
  const auto& files = modules_[module].sourceFiles;
  if (file < 0 || file >= static_cast<int>(files.size())) return best;
  // kNoDistance exceeds any gap between 16-bit line numbers, so the first entry always becomes the
  // best.
  int bestDistance = kNoDistance;
  for (const LineRange& range : files[file].ranges) {
    for (size_t e = 0; e < range.addresses.size(); ++e) {
      const int distance = std::abs(range.lines[e] - line);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = {range.lines[e], range.addresses[e]};
        if (distance == 0) return best;
      }
    }
  }
  return best;
}

std::optional<FilePlace> DebugInfo::ModuleOfSourceFile(std::string_view name) const {
  const std::string_view wanted = Stem(name);
  for (size_t m = 1; m < modules_.size(); ++m) {
    const auto& files = modules_[m].sourceFiles;
    for (size_t f = 0; f < files.size(); ++f) {
      const std::string_view stem = Stem(files[f].name);
      // The match needs equal lengths and ignores case, so "main" matches "MAIN.C" but not
      // "main2.c".
      if (stem.size() == wanted.size() &&
          strncasecmp(stem.data(), wanted.data(), stem.size()) == 0)
        return FilePlace{static_cast<int>(m), static_cast<int>(f)};
    }
  }
  return std::nullopt;
}

bool DebugInfo::FunctionLines(int module, FunctionRecord& function) {
  // The search runs once per function; the cached fields are reused afterwards.
  if (function.linesCached) return true;
  int range = -1;
  const int file = SourceFileOfAddress(module, function.start, &range);
  if (file < 0) return false;
  const LineRange& lines = modules_[module].sourceFiles[file].ranges[range];
  uint32_t first = 0;
  while (first < lines.addresses.size() && lines.addresses[first] < function.start) ++first;
  uint32_t count = 0;
  while (first + count < lines.addresses.size() && lines.addresses[first + count] < function.end)
    ++count;
  function.sourceFile = file;
  function.range = range;
  function.firstEntry = first;
  function.lineCount = count;
  function.linesCached = true;
  return true;
}

bool DebugInfo::SetCurrentScope(int module, uint32_t address) {
  if (FunctionRecord* f = FunctionOfAddress(module, address)) {
    // A failure here returns before the scope is touched.
    if (!FunctionLines(module, *f)) return false;
    scope_.module = module;
    scope_.function = f;
    scope_.functionStart = f->start;
    scope_.functionEnd = f->end;
    return true;
  }
  // No debug information for this code: the COFF symbols give a name and a range.
  if (!exe_.file) return false;
  CoffSymbols coff(exe_.file->Bytes(), exe_.info);
  const uint32_t base = exe_.info.loadBase;
  std::optional<CoffSymbol> found;
  coff.Walk([&](const CoffSymbol& s) {
    // The walk finds the first section-1 symbol whose value is at or above the address's offset
    // from the load base.
    if (s.section != 1 || s.value < address - base) return true;
    found = s;
    return false;
  });
  if (!found) return false;
  // The next symbol after its auxiliary records marks the end; without one, the range is empty,
  // with its end at the address.
  auto next = coff.At(found->index + 1 + found->auxiliaryCount);
  substitute_ = std::make_unique<FunctionRecord>();
  substitute_->name = found->name;
  substitute_->start = address;
  substitute_->end = next ? next->value + base : address;
  substitute_->linesCached = true;
  scope_.module = module;
  scope_.function = substitute_.get();
  scope_.functionStart = substitute_->start;
  scope_.functionEnd = substitute_->end;
  return true;
}

}  // namespace mirel::debugger
