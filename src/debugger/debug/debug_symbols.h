#pragma once
// What the debug engine asks of the debug information of the debuggee: lines, functions,
// imports and symbols. The reader of the image's debug information answers; without one (or
// for an image that has none) every question has no answer and the engine works by addresses.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/debug_target.h"

namespace mirel {

struct LineEntry {
  int line = 0;
  uint32_t address = 0;
};

struct SourcePosition {
  std::string file;  // as the debug information names it
  int line = 0;
  uint32_t address = 0;
  std::string function;
  int module = 0;
};

struct FunctionInfo {
  std::string name;
  uint32_t start = 0;
  uint32_t end = 0;  // one past the last byte
  std::string file;
  int module = 0;
  std::vector<LineEntry> lines;  // in address order
};

class DebugSymbols {
 public:
  virtual ~DebugSymbols() = default;

  // Reads the executable's debug information (hFile and base of the process-creation event).
  // False: the image has none; the messages of the failure are the reader's own.
  virtual bool LoadImage(DebugTarget& target, const std::string& imagePath, uint32_t base) = 0;
  // A DLL's debug information; the number of modules read (0: none).
  virtual int LoadDll(DebugTarget& target, const std::string& path, uint32_t base) = 0;
  // The entry function of the program (main or WinMain) once the image is loaded.
  virtual std::optional<FunctionInfo> EntryFunction() = 0;
  virtual std::optional<FunctionInfo> FunctionAt(uint32_t address) = 0;
  virtual std::optional<FunctionInfo> FunctionNamed(const std::string& name) = 0;
  // The line whose code holds the address.
  virtual std::optional<SourcePosition> LineContaining(uint32_t address) = 0;
  // The nearest line with code to the one asked for in a source file (base names compared
  // without case); nullopt when the file is not a module of the program.
  virtual std::optional<SourcePosition> AddressOfLine(const std::string& file, int line) = 0;
  // The target of an import stub at the address (the program's own jump to an import).
  virtual std::optional<uint32_t> ImportStubTarget(uint32_t address) = 0;
  // An import of the executable: the address it leads to.
  virtual std::optional<uint32_t> ImportAddress(const std::string& dll,
                                                const std::string& function) = 0;
  // A symbol of the program by name (global symbols, then the COFF table).
  virtual std::optional<uint32_t> SymbolAddress(const std::string& name) = 0;
  virtual void Clear() = 0;
};

}  // namespace mirel
