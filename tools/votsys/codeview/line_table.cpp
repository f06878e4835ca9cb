/*
 * Turns one unit's DWARF line rows into runs of code per source file. ReadRows keeps
 * end-of-sequence rows and rows that begin a statement, with absolute file names. The constructor
 * cuts those rows into runs at each sequence end or change of file and keeps one row per line
 * start. AddRun files each finished run, joining it to the file's last range when the two touch,
 * and the ranges and both address lists are then sorted.
 */
#include "votsys/codeview/line_table.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace mirel::votsys::cv {

LineTable::LineTable(DwarfImage& dwarf, Dwarf_Die unit, const std::string& directory,
                     Warnings& warnings)
    : warnings_(warnings) {
  std::vector<Row> rows = ReadRows(dwarf, unit, directory);
  std::set<std::uint32_t> addresses;
  std::set<std::string> warned;
  LineRange run;
  std::string run_file;
  bool open = false;
  for (const Row& row : rows) {
    // A run closes at the address of the row that ends the sequence or switches file: rows at
    // 0x401000 in a.c, then 0x401010 in b.h, give a.c the run [0x401000, 0x401010).
    if (open && (row.end || row.file != run_file)) {
      run.end = row.address;
      AddRun(run_file, std::move(run));
      run = LineRange();
      open = false;
    }
    if (row.end) continue;
    addresses.insert(row.address);
    if (!open) {
      run.start = row.address;
      run_file = row.file;
      open = true;
    }
    if (row.line == 0) continue;  // code that belongs to no line
    // LineRow holds 16-bit lines; the warned set limits the warning to one per file.
    if (row.line > 0xFFFF) {
      if (warned.insert(row.file).second)
        warnings_.At(row.file, static_cast<unsigned>(row.line),
                     "lines beyond 65535 have no line numbers in the debug information");
      continue;
    }
    auto line = static_cast<std::uint16_t>(row.line);
    std::vector<LineRow>& kept = run.rows;
    if (!kept.empty() && kept.back().address == row.address) {
      // Several rows at one address: the last one is the line that runs there.
      kept.back().line = line;
      if (kept.size() > 1 && kept[kept.size() - 2].line == line) kept.pop_back();
    } else if (kept.empty() || kept.back().line != line) {
      kept.push_back({row.address, line});  // the first address of each line's run of rows
    }
  }
  row_addresses_.assign(addresses.begin(), addresses.end());
  for (SourceFile& file : files_) {
    std::sort(file.ranges.begin(), file.ranges.end(),
              [](const LineRange& a, const LineRange& b) { return a.start < b.start; });
    for (const LineRange& range : file.ranges)
      for (const LineRow& row : range.rows) line_starts_.push_back(row.address);
  }
  // Files interleave in the address space, so starts gathered file by file need one more sort.
  std::sort(line_starts_.begin(), line_starts_.end());
}

std::vector<LineTable::Row> LineTable::ReadRows(DwarfImage& dwarf, Dwarf_Die unit,
                                                const std::string& directory) {
  std::vector<Row> rows;
  Dwarf_Error error = nullptr;
  Dwarf_Unsigned version = 0;
  Dwarf_Small table_count = 0;
  Dwarf_Line_Context context = nullptr;
  if (dwarf_srclines_b(unit, &version, &table_count, &context, &error) != DW_DLV_OK) return rows;
  Dwarf_Line* lines = nullptr;
  Dwarf_Signed count = 0;
  if (dwarf_srclines_from_linecontext(context, &lines, &count, &error) == DW_DLV_OK) {
    for (Dwarf_Signed i = 0; i < count; ++i) {
      Row row;
      Dwarf_Addr address = 0;
      Dwarf_Unsigned number = 0;
      Dwarf_Bool end = false, statement = true;
      char* file = nullptr;
      if (dwarf_lineaddr(lines[i], &address, &error) != DW_DLV_OK ||
          dwarf_lineno(lines[i], &number, &error) != DW_DLV_OK ||
          dwarf_lineendsequence(lines[i], &end, &error) != DW_DLV_OK)
        continue;
      dwarf_linebeginstatement(lines[i], &statement, &error);
      // Only statement starts and end rows are kept.
      if (!end && !statement) continue;
      // End rows leave file empty; a row whose file name cannot be read is skipped.
      if (!end && dwarf_linesrc(lines[i], &file, &error) != DW_DLV_OK) continue;
      row.address = static_cast<std::uint32_t>(address);
      row.line = number;
      row.end = end;
      if (file) {
        row.file = AbsoluteName(file, directory);
        dwarf_dealloc(dwarf.debug(), file, DW_DLA_STRING);
      }
      rows.push_back(std::move(row));
    }
  }
  dwarf_srclines_dealloc_b(context);
  return rows;
}

// Linear search by name; a new name appends an empty SourceFile, so a reference returned here
// lasts only until the next new file is added.
SourceFile& LineTable::File(const std::string& name) {
  for (SourceFile& file : files_)
    if (file.name == name) return file;
  files_.push_back({name, {}});
  return files_.back();
}

void LineTable::AddRun(const std::string& name, LineRange run) {
  if (run.end <= run.start) return;
  SourceFile& file = File(name);
  if (!file.ranges.empty() && file.ranges.back().end == run.start) {
    LineRange& last = file.ranges.back();
    last.end = run.end;
    for (const LineRow& row : run.rows)
      if (last.rows.empty() || last.rows.back().line != row.line) last.rows.push_back(row);
    return;
  }
  file.ranges.push_back(std::move(run));
}

}  // namespace mirel::votsys::cv
