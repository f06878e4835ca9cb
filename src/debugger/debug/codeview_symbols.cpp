/*
 * Answers the debugger's symbol questions from one debugger::DebugInfo reader, built when the
 * image loads and extended as each DLL loads. LoadImage must come first: before it succeeds, after
 * a failed load and after Clear, each query returns an empty result and LoadDll returns 0.
 * Function queries find a FunctionRecord by address or by name and turn it into a FunctionInfo
 * with its source lines through Describe. Line queries map between addresses and file and line
 * pairs, and the import and symbol queries search the reader's tables.
 */
#include "debugger/debug/codeview_symbols.h"

#include <strings.h>

namespace mirel {

// Drops one leading underscore, then everything from the first '@'. A name with no '@' is kept
// whole, because find then returns npos and substr takes the rest.
std::string PlainFunctionName(const std::string& recordName) {
  std::string name = recordName;
  if (!name.empty() && name[0] == '_') name.erase(0, 1);
  return name.substr(0, name.find('@'));
}

bool CodeViewSymbols::LoadImage(DebugTarget& target, const std::string& imagePath, uint32_t base) {
  // Each load builds a fresh reader. On failure the reader is dropped, so the queries go back to
  // answering nothing.
  info_ = std::make_unique<debugger::DebugInfo>(host_);
  if (!info_->LoadImage(imagePath, base)) {
    info_.reset();
    return false;
  }
  // Our loader binds the imports before the program starts: the stubs resolve at once.
  info_->ResolveImportStubs([&target](uint32_t address, void* buffer, size_t size) {
    return target.ReadProcessMemory(address, buffer, size, nullptr);
  });
  return true;
}

int CodeViewSymbols::LoadDll(DebugTarget&, const std::string& path, uint32_t base) {
  if (!info_) return 0;
  // A negative count from the reader is reported as 0 modules.
  return std::max(info_->LoadDll(path, base), 0);
}

// Always returns a value. Name and range come straight from the record; file and lines are added
// only when the reader finds the function's lines and a source file for it. The lines are entries
// firstEntry to firstEntry + lineCount - 1 of the record's range: firstEntry 4 with lineCount 3
// gives entries 4, 5 and 6. Callers check info_ before calling.
std::optional<FunctionInfo> CodeViewSymbols::Describe(int module, debugger::FunctionRecord& f) {
  FunctionInfo info;
  info.name = PlainFunctionName(f.name);
  info.start = f.start;
  info.end = f.end;
  info.module = module;
  if (info_->FunctionLines(module, f) && f.sourceFile >= 0) {
    const debugger::SourceFileRecord& file = info_->Modules()[module].sourceFiles[f.sourceFile];
    info.file = file.name;
    const debugger::LineRange& range = file.ranges[f.range];
    for (uint32_t i = f.firstEntry; i < f.firstEntry + f.lineCount; ++i)
      info.lines.push_back({range.lines[i], range.addresses[i]});
  }
  return info;
}

std::optional<FunctionInfo> CodeViewSymbols::EntryFunction() {
  if (!info_) return std::nullopt;
  auto entry = info_->FindEntryFunction();
  if (!entry) return std::nullopt;
  // The entry address goes back through FunctionAt, so an entry that lies outside every known
  // function gives nothing.
  return FunctionAt(entry->address);
}

std::optional<FunctionInfo> CodeViewSymbols::FunctionAt(uint32_t address) {
  if (!info_) return std::nullopt;
  int module = info_->ModuleOfAddress(address);
  debugger::FunctionRecord* f = info_->FunctionOfAddress(module, address);
  if (!f) return std::nullopt;
  return Describe(module, *f);
}

std::optional<FunctionInfo> CodeViewSymbols::FunctionNamed(const std::string& name) {
  if (!info_) return std::nullopt;
  debugger::FunctionRecord* f = info_->FunctionByName(name);
  if (!f) return std::nullopt;
  // The module is the one that holds the function's start address.
  return Describe(info_->ModuleOfAddress(f->start), *f);
}

std::optional<SourcePosition> CodeViewSymbols::LineContaining(uint32_t address) {
  if (!info_) return std::nullopt;
  auto place = info_->LineOfAddress(address);
  if (!place) return std::nullopt;
  SourcePosition position;
  position.file = info_->Modules()[place->module].sourceFiles[place->file].name;
  position.line = place->line;
  position.address = address;
  position.module = place->module;
  // The function name is added only when a function record covers the address.
  if (auto f = FunctionAt(address)) position.function = f->name;
  return position;
}

std::optional<SourcePosition> CodeViewSymbols::AddressOfLine(const std::string& file, int line) {
  if (!info_) return std::nullopt;
  auto place = info_->ModuleOfSourceFile(file);
  if (!place) return std::nullopt;
  debugger::LineAddress found = info_->AddressOfLine(place->module, place->file, line);
  // A line of 0 means the reader found no code for the line. Otherwise the line found can differ
  // from the line asked for, and the position carries the line found.
  if (found.line == 0) return std::nullopt;
  SourcePosition position;
  position.file = info_->Modules()[place->module].sourceFiles[place->file].name;
  position.line = found.line;
  position.address = found.address;
  position.module = place->module;
  return position;
}

std::optional<uint32_t> CodeViewSymbols::ImportStubTarget(uint32_t address) {
  if (!info_) return std::nullopt;
  for (const debugger::ImportRecord& i : info_->Imports())
    if (i.stub == address && i.target) return i.target;
  return std::nullopt;
}

std::optional<uint32_t> CodeViewSymbols::ImportAddress(const std::string& dll,
                                                       const std::string& function) {
  if (!info_) return std::nullopt;
  for (const debugger::ImportRecord& i : info_->Imports())
    if (i.function == function && strcasecmp(i.dll.c_str(), dll.c_str()) == 0 && i.target)
      return i.target;
  return std::nullopt;
}

std::optional<uint32_t> CodeViewSymbols::SymbolAddress(const std::string& name) {
  if (!info_) return std::nullopt;
  // A debug-information symbol with a nonzero address wins. Otherwise the COFF table is tried,
  // where 0 means not found.
  if (const debugger::SymbolRecord* s = info_->SymbolByName(name); s && s->address) return s->address;
  if (uint32_t a = info_->CoffSymbolByName(name)) return a;
  return std::nullopt;
}

}  // namespace mirel
