#pragma once
// What votcv takes from the DWARF of an image, already in CodeView terms: modules with their
// procedures, locals, data and lines, the global data, and the type records. Addresses are
// virtual addresses of the image; type indices are CodeView's (below 0x1000 primitive).
#include <cstdint>
#include <string>
#include <vector>

namespace mirel::votsys::cv {

struct Local {
  std::string name;
  bool in_register = false;
  std::int32_t value = 0;  // frame offset from EBP, or the register number
  std::uint16_t type = 0;
};

struct DataSymbol {
  std::string name;
  std::uint32_t address = 0;
  std::uint16_t type = 0;
};

struct LineRow {
  std::uint32_t address = 0;
  std::uint16_t line = 0;
};

// A run of code of one source file, [start, end), with one row per line start.
struct LineRange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::vector<LineRow> rows;
};

struct SourceFile {
  std::string name;               // absolute
  std::vector<LineRange> ranges;  // in address order
};

struct Procedure {
  std::string name;  // as the linker names it: _main, _WinMain@16
  bool global = true;
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  std::uint32_t debug_start = 0;  // from start: the second line row
  std::uint32_t debug_end = 0;    // from start: the last line row
  std::uint16_t type = 0;
  std::vector<Local> locals;
  std::vector<DataSymbol> statics;
};

struct StringConstant {
  std::string name;
  std::string value;
};

struct Module {
  std::string name;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::vector<SourceFile> files;
  std::vector<Procedure> procedures;
  std::vector<DataSymbol> statics;
  std::vector<StringConstant> constants;
};

struct Program {
  std::vector<Module> modules;
  std::vector<DataSymbol> globals;
  // Record i has index 0x1000 + i: length, leaf, data, padded to four bytes.
  std::vector<std::vector<std::uint8_t>> types;
};

}  // namespace mirel::votsys::cv
