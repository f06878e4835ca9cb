#pragma once
// The debug information reader: turns the executable under debug, and every DLL of it that
// carries debug information, into the tables the debugger queries (debug_records.h), and
// answers the lookups of the engine, the breakpoints, the stack and value display.
//
// The tables live from the process-creation event until debugging ends (destroy the object).
// Failures are shown through the host as message boxes and reported as false / 0.
//
// The engine's use: at the process-creation event LoadImage(path, base), then
// ResolveImportStubs with the debuggee's memory and FindEntryFunction; at each DLL-load event
// LoadDll(path, base); at each stop SetCurrentScope(ModuleOfAddress(eip), eip).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/debug_records.h"
#include "platform/host.h"

namespace mirel::debugger {

// Reads the debuggee's memory: true when all size bytes at address were read.
using MemoryReader = std::function<bool(uint32_t address, void* buffer, size_t size)>;

// The program kind the entry function implies (the engine keeps it).
enum ProgramKind : int { kOrdinaryProgram = 0, kMainProgram = 3, kEiffelProgram = 6 };

struct EntryFunction {
  uint32_t address = 0;
  int programKind = kOrdinaryProgram;
};

struct LinePlace {
  int module = 0;
  int file = 0;  // index into the module's source files
  int line = 0;
};

struct LineAddress {
  int line = 0;  // the line used: the one asked for, or the nearest with code; 0 when none
  uint32_t address = 0;
};

struct FilePlace {
  int module = 0;
  int file = 0;
};

class DebugInfo {
 public:
  explicit DebugInfo(Host& host);
  ~DebugInfo();
  DebugInfo(const DebugInfo&) = delete;
  DebugInfo& operator=(const DebugInfo&) = delete;

  // --- Loading ---------------------------------------------------------------------------------

  // Reads the executable at path, loaded at loadBase: headers, debug directory (CodeView), and
  // imports. attaching: the debugger was started to attach to a running process; an image
  // without debug information then gives message 4587 and QuitRequested() turns true (the
  // caller ends the application), else message 4517.
  bool LoadImage(const std::string& path, uint32_t loadBase, bool attaching = false);
  // The same for an image already in memory; name is what messages call it.
  bool LoadImage(std::unique_ptr<ImageFile> file, const std::string& name, uint32_t loadBase,
                 bool attaching = false);
  // Headers only: no CodeView, no imports.
  bool LoadImageHeaders(const std::string& path, uint32_t loadBase, bool attaching = false);
  // Adds a DLL loaded at base: its headers, debug directory and CodeView go into the shared
  // tables, its modules numbered after those already loaded. Returns the number of modules read
  // (0 for a DLL without debug information, which is not an error), -1 when the file cannot be
  // read.
  int LoadDll(const std::string& path, uint32_t base);
  bool QuitRequested() const { return quitRequested_; }

  // Matches the executable's COFF symbols to its imports: fills each matched import's stub and
  // target from the debuggee's memory. Shows "Incorrect length of string table" and resolves
  // nothing when the string table claims more than the file holds.
  void ResolveImportStubs(const MemoryReader& memory);

  // The function the program starts in ("_WinMain@16", "WinMain", "_main", "_MAIN__" in that
  // order); its module becomes current. Messages 5100 and 4521 on failure.
  std::optional<EntryFunction> FindEntryFunction();

  // --- The tables ------------------------------------------------------------------------------

  const ImageInfo& Image() const { return exe_.info; }
  // The executable's file as read, empty before a load.
  ByteSpan FileBytes() const { return exe_.file ? exe_.file->Bytes() : ByteSpan(); }
  // Indexed by module number; entry 0 is not used. LoadDll grows the table: hold on to module
  // numbers, not to references into it (function records stay where they are).
  const std::vector<ModuleRecord>& Modules() const { return modules_; }
  std::vector<ModuleRecord>& Modules() { return modules_; }
  const std::vector<std::unique_ptr<DllRecord>>& Dlls() const { return dlls_; }
  const std::vector<ImportRecord>& Imports() const { return imports_; }
  const SymbolTable& Globals() const { return exe_.globals; }
  const TypeTable& Types() const { return exe_.types; }
  const std::vector<DebugDirectoryEntry>& DebugDirectory() const { return exe_.debugDirectory; }

  // --- Lookups ---------------------------------------------------------------------------------

  // The module whose [start, end) holds address, searching from module 1 up; 0 when none.
  int ModuleOfAddress(uint32_t address) const;
  // The first function of the module starting at address or holding it, else null.
  FunctionRecord* FunctionOfAddress(int module, uint32_t address);
  // The source file of the module (and its range) holding address, -1 when none; sets the
  // module's current source file.
  int SourceFileOfAddress(int module, uint32_t address, int* range = nullptr);
  // The line of an address. An address at the start of a line gives that line; an address inside
  // a line's code gives the line whose entry is the last one at or below it within the range
  // holding the address. Nothing when no module or line covers the address.
  std::optional<LinePlace> LineOfAddress(uint32_t address) const;
  // The code address of a line in a file of a module, or of the nearest line that has code.
  LineAddress AddressOfLine(int module, int file, int line) const;
  // The module and file whose name matches the name's base name (no directory, no extension,
  // any case).
  std::optional<FilePlace> ModuleOfSourceFile(std::string_view name) const;

  // Global, static or procedure symbol: the current module's statics, then the tables of the
  // current module's DLL only, or else the executable's then every DLL's in load order.
  const SymbolRecord* SymbolByName(std::string_view name) const;
  // A string constant of the current module.
  const SymbolRecord* ConstantByName(std::string_view name) const;
  // A static of any module, in module order.
  const SymbolRecord* StaticByName(std::string_view name) const;
  // A function by its plain name ("main" finds "_main" and "_WinMain@16" is "WinMain").
  FunctionRecord* FunctionByName(std::string_view name);

  // The type record of an index in the current module's image, empty when none.
  ByteSpan TypeRecord(uint16_t index) const;
  uint32_t SizeOfType(uint16_t index) const;
  // The record number + 1 of a structure, union or array by tag (index = 0xFFF + result); 0 when
  // none.
  uint32_t TypeByTag(std::string_view tag) const;

  // A function starting at address, else the import whose stub is at address; "" when none.
  std::string NameOfAddress(uint32_t address) const;
  // The executable's COFF symbol of that name: its value plus the load base; 0 when none.
  uint32_t CoffSymbolByName(std::string_view name) const;

  // The function line cache: finds the function's source file, range, first entry and entry
  // count once. False when no source file holds the function's start.
  bool FunctionLines(int module, FunctionRecord& function);

  // --- Where the debuggee stands ---------------------------------------------------------------

  // Sets the scope for an address in a module: the function holding it, or a stand-in made from
  // the COFF symbols. False (scope unchanged) when the function's lines cannot be found.
  bool SetCurrentScope(int module, uint32_t address);
  const CurrentScope& Scope() const { return scope_; }
  void SetCurrentModule(int module) { scope_.module = module; }
  void SetSourceModule(int module) { scope_.sourceModule = module; }

 private:
  enum class Stage { HeadersOnly, Full };
  bool Load(std::unique_ptr<ImageFile> file, const std::string& name, uint32_t loadBase,
            bool attaching, Stage stage);
  bool OpenFile(const std::string& path, std::unique_ptr<ImageFile>& file);
  // Reads the debug directory of an image; CodeView entries go into the tables.
  int ReadDebugDirectory(ImageTables& image, DllRecord* dll);
  const ImageTables& ImageOfModule(int module) const;

  Host& host_;
  ImageTables exe_;
  std::vector<ModuleRecord> modules_;
  std::vector<std::unique_ptr<DllRecord>> dlls_;
  std::vector<ImportRecord> imports_;
  CurrentScope scope_;
  std::unique_ptr<FunctionRecord> substitute_;
  bool quitRequested_ = false;
};

}  // namespace mirel::debugger
