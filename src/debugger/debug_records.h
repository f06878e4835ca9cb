#pragma once
// The in-memory tables built from an image's debug information: modules (compilation units)
// with their code ranges, source files with line tables, functions with their locals, the
// imported functions and the DLLs. All addresses are absolute debuggee addresses.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "debugger/image_file.h"
#include "debugger/pe_headers.h"
#include "debugger/symbol_table.h"
#include "debugger/type_table.h"

namespace mirel::debugger {

// Symbol record types that become table entries.
enum : uint16_t {
  kSymRegister = 0x0002,
  kSymConstant = 0x0003,
  kSymEnd = 0x0006,
  kSymFrameRelative = 0x0200,
  kSymLocalData = 0x0201,
  kSymGlobalData = 0x0202,
  kSymPublic = 0x0203,
  kSymLocalProcedure = 0x0204,
  kSymGlobalProcedure = 0x0205,
};

// Register numbers of register variables (i386).
enum : uint16_t {
  kRegEax = 17, kRegEcx = 18, kRegEdx = 19, kRegEbx = 20,
  kRegEsp = 21, kRegEbp = 22, kRegEsi = 23, kRegEdi = 24,
};

struct LocalRecord {
  static constexpr uint16_t kRegisterFlag = 2;

  std::string name;
  // Frame-relative: the signed offset from EBP; register variable: the register number.
  int32_t value = 0;
  uint16_t typeIndex = 0;
  uint16_t flags = 0;

  bool InRegister() const { return (flags & kRegisterFlag) != 0; }
};

struct FunctionRecord {
  // As in the symbol record: "_main", "_WinMain@16", "helper".
  std::string name;
  uint32_t start = 0;
  // 0x0204 local or 0x0205 global procedure; value display reads it as the function's type.
  uint16_t kind = 0;
  uint32_t afterPrologue = 0;  // start + debug start
  uint32_t epilogue = 0;       // start + debug end
  uint32_t end = 0;            // start + length
  std::vector<LocalRecord> locals;  // arguments and locals, in record order

  // The function line cache, filled by DebugInfo::FunctionLines: the source file and range
  // holding the start, the first entry not below the start and how many entries follow it
  // inside the function.
  bool linesCached = false;
  int sourceFile = -1;
  int range = -1;
  uint32_t firstEntry = 0;
  uint32_t lineCount = 0;
};

// One contiguous piece of a source file's code with its line entries (first address of each
// line, in the order written).
struct LineRange {
  uint32_t start = 0;
  uint32_t end = 0;
  std::vector<uint32_t> addresses;
  std::vector<uint16_t> lines;
};

struct SourceFileRecord {
  std::string name;  // as written by the compiler system: a full path
  std::vector<LineRange> ranges;
  // Kept for the user interface: the result of its check of this source (the open document).
  std::any sourceCheck;
};

struct CodeRange {
  uint32_t start = 0;
  uint32_t end = 0;
};

struct DllRecord;

struct ModuleRecord {
  uint32_t codeStart = 0;
  uint32_t codeSize = 0;
  uint32_t codeEnd = 0;  // start + size
  std::string name;
  int number = 0;
  std::vector<std::unique_ptr<FunctionRecord>> functions;  // in record order
  // Created on first use: most modules have neither.
  std::unique_ptr<SymbolTable> statics;
  std::unique_ptr<SymbolTable> constants;
  DllRecord* dll = nullptr;  // the DLL the module was read from, null for the executable
  // The file last found for an address of this module, -1 before.
  int currentSourceFile = -1;
  std::vector<SourceFileRecord> sourceFiles;
  std::vector<CodeRange> ranges;
};

struct ImportRecord {
  std::string function;
  std::string dll;
  uint32_t slot = 0;    // the import-address slot in the debuggee
  uint32_t target = 0;  // the imported function's address, once stubs are resolved
  uint32_t stub = 0;    // the debuggee's own jump stub for this import, once resolved
};

// One 28-byte debug-directory entry.
struct DebugDirectoryEntry {
  uint32_t type = 0;
  uint32_t sizeOfData = 0;
  uint32_t addressOfRawData = 0;
  uint32_t pointerToRawData = 0;
};

// The debug information of one image: the executable or a DLL.
struct ImageTables {
  std::unique_ptr<ImageFile> file;
  ImageInfo info;
  SymbolTable globals;
  TypeTable types;
  std::vector<DebugDirectoryEntry> debugDirectory;
  // The file offset of the COFF debug data named by a type-1 entry, 0 when none.
  uint32_t coffDebugData = 0;
};

struct DllRecord {
  uint32_t loadBase = 0;
  uint32_t sizeOfImage = 0;
  uint32_t end = 0;  // load base + size of image
  std::string name;
  ImageTables image;
  int moduleCount = 0;
  int firstModule = 0;  // its first module number, 0 when it has none
};

// Where the debuggee stands: the current module and function and the module whose source the
// editor shows. The engine sets it at every stop.
struct CurrentScope {
  int module = 0;
  FunctionRecord* function = nullptr;
  uint32_t functionStart = 0;
  uint32_t functionEnd = 0;
  int sourceModule = 0;
};

}  // namespace mirel::debugger
