/*
 * Small helpers that name the entries and the output file of the string-table command.
 */
#include "language/string_table_entry.h"

#include "shell/catalogue.h"

namespace mirel {

std::string StringSymbol(const std::string& prefix, int number) {
  // Prefix "STR_" and number 7 give "STR_00007".
  return Format("%s%05d", prefix.c_str(), number);
}

void NumberEntries(std::vector<StringEntry>& entries, const std::string& prefix) {
  int first = 0;
  for (auto& e : entries) {
    e.number = first++;
    e.symbol = StringSymbol(prefix, e.number);
  }
}

std::string BaseNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string OutputFileFor(const StringTableOptions& options, const std::string& sourcePath) {
  if (!options.outputFile.empty()) return options.outputFile;
  std::size_t dot = sourcePath.find_last_of('.');
  std::size_t slash = sourcePath.find_last_of('/');
  // The dot counts only after the last slash: "src/a.c" gives "src/a.tab", and "v1.2/a" gives
  // "v1.2/a.tab".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return sourcePath + ".tab";
  return sourcePath.substr(0, dot) + ".tab";
}

}  // namespace mirel
