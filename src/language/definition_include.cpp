/*
 * Reads the name from an include line and finds the file, first along the include directories in
 * order, then beside the document.
 */
#include "language/definition_include.h"

#include <filesystem>

#include "platform/paths.h"

namespace mirel {

std::optional<std::string> IncludedName(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos || line[i] != '#') return std::nullopt;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string_view::npos || line.substr(i, 7) != "include") return std::nullopt;
  i = line.find_first_not_of(" \t", i + 7);
  // Both quote and angle-bracket forms are accepted and searched the same way.
  if (i == std::string_view::npos || (line[i] != '"' && line[i] != '<')) return std::nullopt;
  const char close = line[i] == '"' ? '"' : '>';
  std::size_t end = line.find(close, i + 1);
  // An empty or unclosed name gives nothing.
  if (end == std::string_view::npos || end == i + 1) return std::nullopt;
  return std::string(line.substr(i + 1, end - i - 1));
}

std::string FindIncludedFile(const std::string& name, const std::vector<std::string>& includeDirs,
                             const std::string& documentDir) {
  // The error_code overloads make filesystem errors count as "no such file" instead of throwing.
  std::error_code ec;
  for (const std::string& dir : includeDirs) {
    std::string path = JoinPath(dir, name);
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  std::string beside = JoinPath(documentDir, name);
  return std::filesystem::is_regular_file(beside, ec) ? beside : std::string();
}

}  // namespace mirel
