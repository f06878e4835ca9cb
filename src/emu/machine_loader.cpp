// Loading images: the program, the DLLs it imports and those it loads later, with our own
// system DLLs standing in for the real ones.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "emu/host_functions.h"
#include "emu/machine.h"

namespace mirel::emu {
namespace {

namespace fs = std::filesystem;

// 256u << 20 is 256 MiB; ReadFile rejects any larger file before it sizes its buffer.
constexpr uintmax_t kMaxFileSize = 256u << 20;
// LoadModule fails with ERROR_BAD_EXE_FORMAT once nested imports go deeper than this.
constexpr int kMaxImportDepth = 32;
// A chain of forwarded exports longer than this resolves to nothing.
constexpr int kMaxForwardDepth = 8;
constexpr uint32_t kDllSearchFrom = 0x10000000;

// The cast to unsigned char keeps std::tolower defined for bytes above 0x7F; all DLL name
// comparisons go through this.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// "kernel32" becomes "kernel32.dll", but any name with a dot in its file part, such as "a.b", is
// kept as it is.
std::string WithExtension(const std::string& name) {
  return fs::path(name).has_extension() ? name : name + ".dll";
}

// A path that is missing, unreadable for its size, or not a regular file gives "cannot open"; a
// short read fails too.
bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec || !fs::is_regular_file(path, ec)) {
    error = "cannot open " + path.string();
    return false;
  }
  if (size > kMaxFileSize) {
    error = path.string() + " is too large";
    return false;
  }
  bytes.resize(size);
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    error = "cannot read " + path.string();
    return false;
  }
  return true;
}

}  // namespace

// Search order: a name with a directory is used only as given; then systemDir; then the main
// module's directory; then the guest's current directory. Only a systemDir hit sets system, so
// only those modules get host stubs.
std::string Machine::LocateDll(const std::string& name, bool& system) const {
  std::string file = Lower(WithExtension(fs::path(name).filename().string()));
  std::error_code ec;
  system = false;
  // An explicit path is not searched for; it is returned as given, or "" if it does not exist.
  if (fs::path(name).has_parent_path()) return fs::exists(name, ec) ? name : "";
  if (!options_.systemDir.empty() && fs::exists(fs::path(options_.systemDir) / file, ec)) {
    system = true;
    return (fs::path(options_.systemDir) / file).string();
  }
  // Then the program's own directory and the current one, names compared without case.
  std::vector<fs::path> dirs;
  // modules_.front() is the main module once it is mapped, so its own imports are already searched
  // beside it.
  if (!modules_.empty()) dirs.push_back(fs::path(modules_.front()->path).parent_path());
  dirs.push_back(runtime_.currentDirectory);
  for (const fs::path& dir : dirs) {
    // An unreadable directory ends its scan quietly through ec; the first entry whose lower-cased
    // name matches wins.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (Lower(it->path().filename().string()) == file) return it->path().string();
  }
  return "";
}

Module* Machine::LoadModule(const std::string& nameOrPath, bool isMain, int depth,
                            std::string& error, std::vector<std::string>* missingSoFar) {
  std::vector<std::string> missingHere;
  // Nested loads share the caller's list, so every missing import of the whole tree reaches the
  // top-level call.
  std::vector<std::string>& missing = missingSoFar ? *missingSoFar : missingHere;
  if (depth > kMaxImportDepth) {
    error = "DLLs import each other too deeply";
    loadError_ = ERROR_BAD_EXE_FORMAT;
    return nullptr;
  }
  std::string path = nameOrPath;
  bool system = false;
  // The main image is read from the path as given, with no search and no duplicate check.
  if (!isMain) {
    std::string wanted = Lower(WithExtension(fs::path(nameOrPath).filename().string()));
    // The module is in modules_ before its imports are bound, so an import cycle (A needs B needs
    // A) stops here instead of recursing.
    for (auto& m : modules_)
      if (Lower(m->name) == wanted) return m.get();
    path = LocateDll(nameOrPath, system);
    if (path.empty()) {
      error = "cannot find the DLL " + nameOrPath;
      loadError_ = ERROR_MOD_NOT_FOUND;
      return nullptr;
    }
  }
  std::vector<uint8_t> file;
  if (!ReadFile(path, file, error)) {
    // Every read failure is reported as ERROR_FILE_NOT_FOUND, whatever its cause.
    loadError_ = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  std::string why;
  auto image = ParsePeImage(file, why);
  if (!image) {
    error = path + ": " + why;
    loadError_ = ERROR_BAD_EXE_FORMAT;
    return nullptr;
  }
  auto module = std::make_unique<Module>();
  module->name = fs::path(path).filename().string();
  module->path = fs::absolute(path).lexically_normal().string();
  module->system = system;
  module->image = std::move(*image);
  if (!MapImage(*module, file, error)) return nullptr;
  Module* m = module.get();
  // The module is added before binding so that cycles find it and Unload can remove it on failure.
  modules_.push_back(std::move(module));
  if (!BindImports(*m, depth, missing, error)) {
    Unload(m);
    return nullptr;
  }
  // Only the top-level call turns collected misses into a failure, for example "2 imports are
  // missing:" and then one line each. A missing DLL keeps ERROR_MOD_NOT_FOUND; otherwise the code
  // becomes ERROR_PROC_NOT_FOUND.
  if (!missingSoFar && !missing.empty()) {
    if (loadError_ != ERROR_MOD_NOT_FOUND) loadError_ = ERROR_PROC_NOT_FOUND;
    error = std::to_string(missing.size()) +
            (missing.size() == 1 ? " import is missing:" : " imports are missing:");
    for (const std::string& line : missing) error += "\n  " + line;
    Unload(m);
    return nullptr;
  }
  // A DLL is appended only after its imports, so dependencies come before the modules that use
  // them in loadedNow_.
  if (!isMain) {
    loadedNow_.push_back(m);
    if (options_.debugged) Queue(LoadDllEvent(*m));
  }
  return m;
}

// Drops host stubs inside [base, base + size) and the image memory, then the list entries. The
// modules_ erase destroys the Module, so it must come last.
void Machine::Unload(Module* module) {
  for (auto it = hostStubs_.lower_bound(module->base);
       it != hostStubs_.end() && it->first < module->base + module->size;)
    it = hostStubs_.erase(it);
  memory_.Free(module->base);
  std::erase_if(loadedNow_, [&](Module* m) { return m == module; });
  std::erase_if(modules_, [&](auto& m) { return m.get() == module; });
}

bool Machine::MapImage(Module& module, const std::vector<uint8_t>& file, std::string& error) {
  const PeImage& image = module.image;
  uint32_t base = image.imageBase;
  // If the preferred range is taken, base 0 lets Allocate choose the place, which needs
  // relocations.
  if (!memory_.IsFree(base, image.sizeOfImage)) {
    if (!image.hasRelocations) {
      error = module.name + " cannot be loaded at its base address and has no relocations";
      loadError_ = ERROR_BAD_EXE_FORMAT;
      return false;
    }
    base = 0;
  }
  auto at = memory_.Allocate(base, image.sizeOfImage, PAGE_READWRITE, MEM_IMAGE, kDllSearchFrom);
  if (!at) {
    error = "no room in the address space for " + module.name;
    loadError_ = ERROR_NOT_ENOUGH_MEMORY;
    return false;
  }
  module.base = *at;
  module.size = image.sizeOfImage;
  // The headers are capped at the file size, in case the file is shorter than sizeOfHeaders
  // claims.
  cpu_->Write(*at, file.data(), std::min<size_t>(image.sizeOfHeaders, file.size()));
  for (const PeSection& s : image.sections) {
    if (!s.rawSize) continue;
    cpu_->Write(*at + s.virtualAddress, file.data() + s.rawOffset, s.rawSize);
    if (s.characteristics & 0x20000000)  // IMAGE_SCN_MEM_EXECUTE
      cpu_->CodeLoaded(*at + s.virtualAddress, {file.data() + s.rawOffset, s.rawSize});
  }
  // The delta is unsigned, so loading lower still works modulo 2^32. Example: preferred 0x400000
  // mapped at 0x10000000 gives 0x0FC00000, added to each 4-byte slot.
  uint32_t delta = *at - image.imageBase;
  if (delta) {
    for (uint32_t rva : image.relocations) {
      uint32_t v;
      cpu_->Read(*at + rva, &v, 4);
      v += delta;
      cpu_->Write(*at + rva, &v, 4);
    }
  }
  // 0 means no entry point, matching Module::entry.
  module.entry = image.entryRva ? *at + image.entryRva : 0;
  // Both maps hold indexes into image.exports; unnamed exports can be found only by ordinal.
  for (size_t i = 0; i < image.exports.size(); ++i) {
    const PeExport& e = image.exports[i];
    if (!e.name.empty()) module.exportsByName[e.name] = static_cast<uint32_t>(i);
    module.exportsByOrdinal[e.ordinal] = static_cast<uint32_t>(i);
    // Named, non-forwarded exports of a system DLL that have a host function become stubs keyed by
    // their absolute address.
    if (module.system && !e.forwarded && !e.name.empty()) {
      if (HostFunction f = FindHostFunction(Lower(module.name), e.name)) {
        hostStubs_[*at + e.rva] = f;
        cpu_->HostStubLoaded(*at + e.rva);
      }
    }
  }
  // The name a debugger reads from the load event: a pointer to the path.
  if (auto name = heap_.Allocate(static_cast<uint32_t>(module.path.size()) + 5)) {
    uint32_t text = *name + 4;
    cpu_->Write(*name, &text, 4);
    cpu_->Write(text, module.path.c_str(), module.path.size() + 1);
    module.namePointer = *name;
  }
  return true;
}

// Every import that cannot be bound and every DLL that cannot be found is noted in missing
// (the loading goes on, so that all of them are reported at once); a DLL that is found but
// cannot be loaded fails at once.
bool Machine::BindImports(Module& module, int depth, std::vector<std::string>& missing,
                          std::string& error) {
  for (const PeImportModule& import : module.image.imports) {
    Module* dll = LoadModule(import.dll, false, depth + 1, error, &missing);
    // A DLL that is not found is told apart only through loadError_; other load failures end the
    // bind at once.
    if (!dll && loadError_ == ERROR_MOD_NOT_FOUND) {
      missing.push_back(error + " (needed by " + module.name + ")");
      continue;
    }
    if (!dll) return false;
    for (const PeImportEntry& entry : import.entries) {
      // ExportAddress searches by name whenever the name is non-empty, and by the ordinal
      // otherwise.
      auto address = ExportAddress(*dll, entry.name, entry.byOrdinal ? entry.ordinal : 0);
      if (!address) {
        missing.push_back(
            (entry.byOrdinal ? "ordinal " + std::to_string(entry.ordinal) : entry.name) +
            " is not in " + import.dll + " (needed by " + module.name + ")");
        continue;
      }
      // The IAT slot is written while the image is still read-write from MapImage.
      cpu_->Write(module.base + entry.iatRva, &*address, 4);
    }
  }
  // Protections are set only after all IAT writes. Headers of size 0 still protect the first
  // byte's page.
  const PeImage& image = module.image;
  memory_.Protect(module.base, image.sizeOfHeaders ? image.sizeOfHeaders : 1, PAGE_READONLY,
                  nullptr);
  for (const PeSection& s : image.sections)
    if (s.virtualSize) memory_.Protect(module.base + s.virtualAddress, s.virtualSize,
                                       SectionProtection(s.characteristics), nullptr);
  return true;
}

std::optional<uint32_t> Machine::ExportAddress(Module& module, const std::string& name,
                                               uint32_t ordinal, int depth) {
  const PeExport* e = nullptr;
  if (!name.empty()) {
    auto it = module.exportsByName.find(name);
    if (it != module.exportsByName.end()) e = &module.image.exports[it->second];
  } else {
    auto it = module.exportsByOrdinal.find(ordinal);
    if (it != module.exportsByOrdinal.end()) e = &module.image.exports[it->second];
  }
  if (!e) return std::nullopt;
  if (!e->forwarded) return module.base + e->rva;
  if (depth >= kMaxForwardDepth) return std::nullopt;
  // "DLL.Function" or "DLL.#ordinal"
  std::string target;
  try {
    // The forwarder text lives inside the image and is read for at most 512 bytes; a fault means
    // no address.
    target = String(module.base + e->rva, 512);
  } catch (const GuestFault&) {
    return std::nullopt;
  }
  // The last dot splits the text: "NTDLL.RtlFoo" gives the DLL "NTDLL" and the function "RtlFoo".
  size_t dot = target.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string error;
  // This is a top-level load (depth 0, no missing list), so any unbound import of the target makes
  // the forward fail.
  Module* dll = LoadModule(target.substr(0, dot), false, 0, error);
  if (!dll) return std::nullopt;
  std::string function = target.substr(dot + 1);
  // "#12" gives ordinal 12; non-digits after '#' give 0.
  if (!function.empty() && function[0] == '#')
    return ExportAddress(*dll, "", static_cast<uint32_t>(std::atoi(function.c_str() + 1)), depth + 1);
  return ExportAddress(*dll, function, 0, depth + 1);
}

Module* Machine::ModuleByBase(uint32_t base) {
  for (auto& m : modules_)
    if (m->base == base) return m.get();
  return nullptr;
}

uint32_t Machine::SystemExport(std::string_view dll, std::string_view name) {
  for (auto& m : modules_) {
    // dll is compared with the lower-cased file name, so callers must pass it in lower case with
    // its extension, such as "kernel32.dll".
    if (!m->system || Lower(m->name) != dll) continue;
    auto address = ExportAddress(*m, std::string(name), 0);
    return address.value_or(0);
  }
  return 0;
}

// loadedNow_ is cleared so that it holds only the DLLs newly loaded by this call. An
// already-loaded DLL queues nothing. Reason 1 is DLL_PROCESS_ATTACH.
Module* Machine::LoadLibrary(const std::string& name, std::string& error) {
  loadedNow_.clear();
  Module* m = LoadModule(name, false, 0, error);
  if (m) QueueInitCalls(*current_, 1, loadedNow_);
  // The list is cleared again so that later loads never see these pointers.
  loadedNow_.clear();
  return m;
}

}  // namespace mirel::emu
