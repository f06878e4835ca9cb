/*
 * Builds the debugger's tables from PE images and answers name and type lookups over them. Load
 * checks the executable's headers, clears every table left by a previous executable, and in a full
 * load walks the debug directory, whose CodeView entry fills the module table, then reads the
 * imports. LoadDll appends a DLL's modules after those already present. ResolveImportStubs and
 * FindEntryFunction are meant to follow a load, since they read the executable's COFF symbols and
 * the tables the load filled. Lookups use the current scope's module to choose whose statics,
 * globals and types to search.
 */
#include "debugger/dbginfo.h"

#include <algorithm>
#include <unordered_map>

#include "debugger/codeview_reader.h"
#include "debugger/coff_symbols.h"
#include "debugger/import_table.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel::debugger {

namespace {

enum : uint32_t { kDebugTypeCoff = 1, kDebugTypeCodeView = 2, kDebugTypeMisc = 4 };
constexpr uint32_t kDebugEntrySize = 28;
// The data of a misc entry that names its image: this type word, then the name 12 bytes in.
constexpr uint32_t kMiscImageName = 1;

// Both kinds of separator are accepted; a path with neither is returned whole.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DebugInfo::DebugInfo(Host& host) : host_(host) {}
DebugInfo::~DebugInfo() = default;

bool DebugInfo::OpenFile(const std::string& path, std::unique_ptr<ImageFile>& file) {
  ImageFile::Failure failure;
  file = ImageFile::Open(path, failure);
  // Either failure leaves file null, so the return value alone tells callers to stop, while the
  // message box gives the reason.
  if (failure == ImageFile::Failure::Open) ErrorBox(host_, 5101);
  if (failure == ImageFile::Failure::Read) ErrorBox(host_, 4518);
  return file != nullptr;
}

bool DebugInfo::LoadImage(const std::string& path, uint32_t loadBase, bool attaching) {
  std::unique_ptr<ImageFile> file;
  return OpenFile(path, file) && Load(std::move(file), path, loadBase, attaching, Stage::Full);
}

bool DebugInfo::LoadImage(std::unique_ptr<ImageFile> file, const std::string& name,
                          uint32_t loadBase, bool attaching) {
  return Load(std::move(file), name, loadBase, attaching, Stage::Full);
}

bool DebugInfo::LoadImageHeaders(const std::string& path, uint32_t loadBase, bool attaching) {
  std::unique_ptr<ImageFile> file;
  return OpenFile(path, file) &&
         Load(std::move(file), path, loadBase, attaching, Stage::HeadersOnly);
}

bool DebugInfo::Load(std::unique_ptr<ImageFile> file, const std::string& name, uint32_t loadBase,
                     bool attaching, Stage stage) {
  ImageTables image;
  image.file = std::move(file);
  // The headers are checked before anything is cleared, so an image that fails leaves the previous
  // executable's tables in place.
  switch (ReadPeHeaders(image.file->Bytes(), loadBase, image.info)) {
    case HeaderFailure::Unrecognized:
      ErrorBox(host_, 4519);
      return false;
    case HeaderFailure::NoCoffSymbols:
      if (attaching) {
        ErrorBox(host_, 4587);
        quitRequested_ = true;
      } else {
        ErrorBox(host_, FormatText(4517, name.c_str()));
      }
      return false;
    case HeaderFailure::None:
      break;
  }
  // A new executable starts a new set of tables.
  modules_.clear();
  dlls_.clear();
  imports_.clear();
  // scope_ can point at a function record in the cleared modules or at substitute_, so both are
  // reset along with the tables.
  scope_ = CurrentScope{};
  substitute_.reset();
  exe_ = std::move(image);
  // A headers-only load leaves the modules, DLLs and imports empty.
  if (stage == Stage::Full) {
    ReadDebugDirectory(exe_, nullptr);
    imports_ = ReadImports(exe_.file->Bytes(), exe_.info);
  }
  return true;
}

int DebugInfo::ReadDebugDirectory(ImageTables& image, DllRecord* dll) {
  const ImageInfo& info = image.info;
  const ByteSpan file = image.file->Bytes();
  if (info.debugDirectoryRva == 0) return 0;
  uint64_t directory = 0;
  const SectionHeader* debug = info.SectionNamed(".debug");
  // The directory's file offset is the start of a .debug section whose address equals the
  // directory's RVA; otherwise the same distance into .rdata. Example: .rdata at address 0x3000
  // with raw data at 0x1400 and an RVA of 0x3080 gives offset 0x1480.
  if (debug && debug->virtualAddress == info.debugDirectoryRva) {
    directory = debug->pointerToRawData;
  } else {
    const SectionHeader* rdata = info.SectionNamed(".rdata");
    // An RVA below .rdata's start would give a negative distance, so the image is treated as
    // having no directory.
    if (!rdata || info.debugDirectoryRva < rdata->virtualAddress) return 0;
    directory = uint64_t{rdata->pointerToRawData} + (info.debugDirectoryRva - rdata->virtualAddress);
  }
  // A trailing partial entry is dropped: a size of 60 gives 2 entries.
  const uint32_t count = info.debugDirectorySize / kDebugEntrySize;
  int modules = 0;
  for (uint32_t i = 0; i < count; ++i) {
    ByteSpan entry = file.Sub(directory + uint64_t{i} * kDebugEntrySize, kDebugEntrySize);
    // Sub yields an empty span once an entry would run past the file, which ends the walk.
    if (entry.empty()) break;
    // The fields sit at the standard debug-directory offsets: type, size of data, address of raw
    // data and file offset of raw data.
    DebugDirectoryEntry e{entry.U32(12), entry.U32(16), entry.U32(20), entry.U32(24)};
    image.debugDirectory.push_back(e);
    if (e.type == kDebugTypeCoff && info.HasCoffSymbols()) {
      image.coffDebugData = e.pointerToRawData;
    } else if (e.type == kDebugTypeCodeView && e.sizeOfData != 0 && !image.info.codeView) {
      // One CodeView area per image: every further entry would describe its modules again, and
      // a hostile directory could repeat one thousands of times.
      ByteSpan rest = file.From(e.pointerToRawData);
      // The area is clipped to what the file holds from the entry's offset, so an oversized
      // sizeOfData cannot reach past the end.
      modules += ReadCodeView(host_, rest.Sub(0, std::min<uint64_t>(e.sizeOfData, rest.size())),
                              image, dll, modules_);
      image.info.codeView = true;
    } else if (e.type == kDebugTypeMisc && dll && file.U32(e.pointerToRawData) == kMiscImageName) {
      std::string name;
      if (TerminatedAt(file, uint64_t{e.pointerToRawData} + 12, name) && !name.empty())
        dll->name = name;
    }
  }
  return modules;
}

int DebugInfo::LoadDll(const std::string& path, uint32_t base) {
  std::unique_ptr<ImageFile> file;
  if (!OpenFile(path, file)) return -1;
  auto dll = std::make_unique<DllRecord>();
  dll->image.file = std::move(file);
  switch (ReadPeHeaders(dll->image.file->Bytes(), base, dll->image.info)) {
    case HeaderFailure::Unrecognized:
      ErrorBox(host_, 4519);
      return -1;
    case HeaderFailure::NoCoffSymbols:
      // Most DLLs of a program are the system's and carry no debug information.
      return 0;
    case HeaderFailure::None:
      break;
  }
  dll->loadBase = base;
  dll->sizeOfImage = dll->image.info.sizeOfImage;
  dll->end = base + dll->sizeOfImage;
  dll->name = BaseName(path);
  // Module numbers start at 1 because entry 0 is unused; otherwise the first new module takes the
  // table's current size. Example: entry 0 plus three modules gives 4.
  const int firstNumber = modules_.empty() ? 1 : static_cast<int>(modules_.size());
  dll->moduleCount = ReadDebugDirectory(dll->image, dll.get());
  // A DLL that adds no modules gets 0 as its first module.
  dll->firstModule = dll->moduleCount > 0 ? firstNumber : 0;
  const int count = dll->moduleCount;
  // The record is held through a unique_ptr, so the DllRecord pointer given to ReadDebugDirectory
  // keeps its address as dlls_ grows.
  dlls_.push_back(std::move(dll));
  return count;
}

void DebugInfo::ResolveImportStubs(const MemoryReader& memory) {
  CoffSymbols coff(exe_.file ? exe_.file->Bytes() : ByteSpan(), exe_.info);
  if (!exe_.info.HasCoffSymbols()) return;
  if (!coff.StringTableLengthOk()) {
    ErrorBox(host_, "Incorrect length of string table");
    return;
  }
  // A multimap lets several imports with the same function name each be resolved from one symbol.
  std::unordered_multimap<std::string, ImportRecord*> byName;
  for (auto& import : imports_) byName.emplace(import.function, &import);
  auto resolve = [&](const std::string& name, uint32_t stub) {
    auto [from, to] = byName.equal_range(name);
    for (auto it = from; it != to; ++it) {
      // The stub is "jmp [slot]": the slot's address is its operand, 2 bytes in.
      uint32_t slot = 0;
      uint32_t target = 0;
      // An unreadable stub or slot skips that import and leaves its stub and target as they were.
      if (!memory(stub + 2, &slot, 4) || !memory(slot, &target, 4)) continue;
      it->second->stub = stub;
      it->second->target = target;
    }
  };
  coff.Walk([&](const CoffSymbol& s) {
    // Only names starting with an underscore are tried. The decoration from '@' on is cut, then
    // the name is matched with and without its underscore. Example: "_CreateFileA@28" tries
    // "_CreateFileA" and "CreateFileA".
    if (s.name.empty() || s.name[0] != '_') return true;
    const std::string cut = s.name.substr(0, s.name.find('@'));
    // The symbol's value is treated as an offset from the load base.
    const uint32_t stub = s.value + exe_.info.loadBase;
    resolve(cut, stub);
    resolve(cut.substr(1), stub);
    return true;
  });
}

std::optional<EntryFunction> DebugInfo::FindEntryFunction() {
  // The first name found wins, and only "_MAIN__" changes the program kind.
  static const char* const kEntryNames[] = {"_WinMain@16", "WinMain", "_main", "_MAIN__"};
  const SymbolRecord* entry = nullptr;
  EntryFunction result;
  for (const char* name : kEntryNames) {
    entry = SymbolByName(name);
    if (entry) {
      if (std::string_view(name) == "_MAIN__") result.programKind = kMainProgram;
      break;
    }
  }
  if (!entry) {
    ErrorBox(host_, 5100);
    // With the symbol count zeroed, any later CoffSymbols reader of the executable finds no
    // records.
    exe_.info.symbolTable = 0;
    exe_.info.numberOfSymbols = 0;
    exe_.info.stringTable = 0;
    return std::nullopt;
  }
  result.address = entry->address;
  int module = ModuleOfAddress(result.address);
  // The fallback is the module holding the image's entry point.
  if (module == 0) module = ModuleOfAddress(exe_.info.loadBase + exe_.info.entryRva);
  if (module == 0) {
    ErrorBox(host_, 4521);
    return std::nullopt;
  }
  scope_.module = module;
  return result;
}

const ImageTables& DebugInfo::ImageOfModule(int module) const {
  // An out-of-range module number, or a module without a DLL, falls back to the executable's
  // tables.
  if (module > 0 && module < static_cast<int>(modules_.size()) && modules_[module].dll)
    return modules_[module].dll->image;
  return exe_;
}

const SymbolRecord* DebugInfo::SymbolByName(std::string_view name) const {
  const bool inModule = scope_.module > 0 && scope_.module < static_cast<int>(modules_.size());
  if (inModule && modules_[scope_.module].statics)
    if (auto* s = modules_[scope_.module].statics->Find(name)) return s;
  // For a module of a DLL, the search ends with that DLL's globals, whether or not the name is
  // found there.
  if (inModule && modules_[scope_.module].dll)
    return modules_[scope_.module].dll->image.globals.Find(name);
  if (auto* s = exe_.globals.Find(name)) return s;
  for (const auto& dll : dlls_)
    if (auto* s = dll->image.globals.Find(name)) return s;
  return nullptr;
}

const SymbolRecord* DebugInfo::ConstantByName(std::string_view name) const {
  if (scope_.module <= 0 || scope_.module >= static_cast<int>(modules_.size())) return nullptr;
  const auto& constants = modules_[scope_.module].constants;
  return constants ? constants->Find(name) : nullptr;
}

const SymbolRecord* DebugInfo::StaticByName(std::string_view name) const {
  // The search starts at 1 because entry 0 of the module table is unused.
  for (size_t m = 1; m < modules_.size(); ++m)
    if (modules_[m].statics)
      if (auto* s = modules_[m].statics->Find(name)) return s;
  return nullptr;
}

FunctionRecord* DebugInfo::FunctionByName(std::string_view name) {
  for (size_t m = 1; m < modules_.size(); ++m) {
    for (auto& f : modules_[m].functions) {
      // The function's name is reduced before comparing. Example: "_WinMain@16" becomes "WinMain";
      // a name with neither an underscore nor an '@' is compared whole.
      std::string_view plain = f->name;
      if (!plain.empty() && plain[0] == '_') plain.remove_prefix(1);
      plain = plain.substr(0, plain.find('@'));
      if (plain == name) return f.get();
    }
  }
  return nullptr;
}

ByteSpan DebugInfo::TypeRecord(uint16_t index) const {
  // The type lookups follow the current scope's module, so the same index can give a different
  // record after the scope moves to a module of another image.
  return ImageOfModule(scope_.module).types.Record(index);
}

uint32_t DebugInfo::SizeOfType(uint16_t index) const {
  return ImageOfModule(scope_.module).types.SizeOf(index);
}

uint32_t DebugInfo::TypeByTag(std::string_view tag) const {
  return ImageOfModule(scope_.module).types.ByTag(tag);
}

std::string DebugInfo::NameOfAddress(uint32_t address) const {
  // Functions are searched before imports, in module order.
  for (size_t m = 1; m < modules_.size(); ++m)
    for (const auto& f : modules_[m].functions)
      if (f->start == address) return f->name;
  for (const auto& import : imports_)
    if (import.stub != 0 && import.stub == address) return import.function;
  return {};
}

uint32_t DebugInfo::CoffSymbolByName(std::string_view name) const {
  if (!exe_.file) return 0;
  uint32_t value = 0;
  // The first symbol with that name ends the walk; 0 stays when none matches.
  CoffSymbols(exe_.file->Bytes(), exe_.info).Walk([&](const CoffSymbol& s) {
    if (s.name != name) return true;
    value = s.value + exe_.info.loadBase;
    return false;
  });
  return value;
}

}  // namespace mirel::debugger
