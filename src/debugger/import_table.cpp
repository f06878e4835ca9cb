/*
 * Walks an image file's import directory, descriptor by descriptor, and lists the functions it
 * imports by name with the debuggee address of each one's import-address slot. Every RVA goes
 * through the section table of ImageInfo to a file offset. Any read that falls outside the file or
 * outside every section ends the walk, returning what was gathered so far.
 */
#include "debugger/import_table.h"

namespace mirel::debugger {

namespace {
constexpr uint32_t kDescriptorSize = 20;
constexpr uint32_t kByOrdinal = 0x80000000;
}  // namespace

std::vector<ImportRecord> ReadImports(ByteSpan file, const ImageInfo& info) {
  std::vector<ImportRecord> imports;
  uint32_t rva = info.importRva;
  // With no import entry in the data directories, the start of a section named .idata is tried
  // instead.
  if (rva == 0) {
    const SectionHeader* idata = info.SectionNamed(".idata");
    if (!idata) return imports;
    rva = idata->virtualAddress;
  }
  auto at = [&](uint32_t r) { return info.FileOffsetOfRva(r); };
  auto directory = at(rva);
  if (!directory) return imports;
  for (uint64_t d = *directory;; d += kDescriptorSize) {
    ByteSpan descriptor = file.Sub(d, kDescriptorSize);
    if (descriptor.empty()) return imports;
    const uint32_t lookup = descriptor.U32(0);
    const uint32_t nameRva = descriptor.U32(12);
    const uint32_t firstThunk = descriptor.U32(16);
    // A descriptor with neither name nor address table ends the directory.
    if (nameRva == 0 && firstThunk == 0) return imports;
    std::string dll;
    auto nameAt = at(nameRva);
    if (!nameAt || !TerminatedAt(file, *nameAt, dll)) return imports;
    // The lookup table names the functions; without one the address table still does.
    const uint32_t thunks = lookup ? lookup : firstThunk;
    for (uint32_t i = 0;; ++i) {
      auto entryAt = at(thunks + 4 * i);
      if (!entryAt || !file.Has(*entryAt, 4)) return imports;
      const uint32_t entry = file.U32(*entryAt);
      if (entry == 0) break;
      // Imports by ordinal carry no name, so they are skipped.
      if (entry & kByOrdinal) continue;
      // The slot is always in the address table, even when names come from the lookup table: load
      // base 0x400000, first thunk 0x2000 and i = 3 give 0x40200C.
      ImportRecord import;
      auto hintAt = at(entry);
      // The hint/name entry starts with a 2-byte hint, then the zero-terminated name.
      if (!hintAt || !TerminatedAt(file, *hintAt + 2, import.function)) return imports;
      import.dll = dll;
      import.slot = info.loadBase + firstThunk + 4 * i;
      imports.push_back(std::move(import));
    }
  }
}

}  // namespace mirel::debugger
