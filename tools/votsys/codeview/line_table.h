#pragma once
// The line table of one compilation unit in CodeView's shape: per source file, runs of code
// with one row per line start.
#include <string>
#include <vector>

#include "votsys/codeview/dwarf_image.h"
#include "votsys/codeview/program.h"
#include "votsys/codeview/warnings.h"

namespace mirel::votsys::cv {

class LineTable {
 public:
  // Reads the unit's rows; file names are made absolute with the unit's directory.
  LineTable(DwarfImage& dwarf, Dwarf_Die unit, const std::string& directory, Warnings& warnings);

  const std::vector<SourceFile>& files() const { return files_; }
  // The addresses of the rows kept, one per line start, in order.
  const std::vector<std::uint32_t>& line_starts() const { return line_starts_; }
  // The distinct addresses of all of gcc's rows, in order.
  const std::vector<std::uint32_t>& row_addresses() const { return row_addresses_; }

 private:
  struct Row {
    std::uint32_t address = 0;
    std::uint64_t line = 0;
    std::string file;
    bool end = false;
  };
  std::vector<Row> ReadRows(DwarfImage& dwarf, Dwarf_Die unit, const std::string& directory);
  SourceFile& File(const std::string& name);
  void AddRun(const std::string& file, LineRange run);

  Warnings& warnings_;
  std::vector<SourceFile> files_;
  std::vector<std::uint32_t> line_starts_;
  std::vector<std::uint32_t> row_addresses_;
};

}  // namespace mirel::votsys::cv
