/*
 * Calls every DebugInfo lookup over the tables the reader built, with names, type indices,
 * addresses and line numbers that hit present entries, absent ones and ones just past the ends.
 * ExerciseLookups resolves import stubs against a fake debuggee and finds the entry function, then
 * runs the name and type lookups once. Then, for each module that holds anything, it probes the
 * module's first code bytes, every source file and line, and each function's lines, selects that
 * module and runs the name lookups again. Every result is thrown away; only the reads count.
 */
#include "exercise_lookups.h"

namespace mirel::debugger::testing {

namespace {

// The lookups that depend on the current module.
void ByName(DebugInfo& info) {
  for (const char* name : {"count", "total", "VERSION", "shared_only", "_main", "main"}) {
    info.SymbolByName(name);
    info.ConstantByName(name);
    info.StaticByName(name);
    info.FunctionByName(name);
    info.CoffSymbolByName(name);
    info.ModuleOfSourceFile(name);
  }
  // The step is 1 up to 0x100, then 0x100 up to 0x1000, then 1 again: the indices are 0 to 0x100,
  // the multiples of 0x100 up to 0x1000, and 0x1001 to 0x100F, where built type records begin.
  for (uint32_t index = 0; index < 0x1010; index += index < 0x100 ? 1 : index < 0x1000 ? 0x100 : 1) {
    info.SizeOfType(static_cast<uint16_t>(index));
    info.Types().NameOf(static_cast<uint16_t>(index));
    ByteSpan record = info.TypeRecord(static_cast<uint16_t>(index));
    // Field entries start 4 bytes into a record, after its length and leaf words; the walk stops
    // once an entry's next offset leaves the record.
    for (auto entry = ReadFieldEntry(record, 4); entry && entry->next < record.size();
         entry = ReadFieldEntry(record, entry->next)) {
    }
  }
  info.TypeByTag("point");
}

}  // namespace

void ExerciseLookups(DebugInfo& info) {
  // Any read of a size other than 4 fails.
  info.ResolveImportStubs([](uint32_t address, void* buffer, size_t size) {
    // A debuggee whose every word reads as its own address.
    if (size != 4) return false;
    *static_cast<uint32_t*>(buffer) = address;
    return true;
  });
  info.FindEntryFunction();
  ByName(info);
  // A damaged file may name thousands of empty modules: visit those that hold something.
  for (size_t m = 1; m < info.Modules().size(); ++m) {
    const ModuleRecord& record = info.Modules()[m];
    if (record.functions.empty() && record.sourceFiles.empty() && !record.statics &&
        !record.constants)
      continue;
    const int module = static_cast<int>(m);
    // Probes every third byte of at most the first 0x80 bytes, stopping at codeEnd as well.
    for (uint32_t a = record.codeStart; a - record.codeStart < 0x80 && a <= record.codeEnd; a += 3) {
      info.ModuleOfAddress(a);
      info.LineOfAddress(a);
      info.SetCurrentScope(module, a);
      info.NameOfAddress(a);
    }
    for (size_t f = 0; f <= record.sourceFiles.size(); ++f)
      for (int line : {0, 1, 5, 70000}) info.AddressOfLine(module, static_cast<int>(f), line);
    for (auto& function : info.Modules()[m].functions) info.FunctionLines(module, *function);
    info.SetCurrentModule(module);
    ByName(info);
  }
}

}  // namespace mirel::debugger::testing
