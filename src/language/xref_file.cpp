/*
 * Reads a browse cross-reference text once into two lists. The leading lines that begin with a
 * digit become the file table, in order, and every later line is kept raw as a symbol line. Find
 * splits and parses those symbol lines only when a name is looked up, mapping each file number to
 * its path. DefinitionText then gives the source lines of a found line range.
 */
#include "language/xref_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace mirel {
namespace {

// Splits on spaces and tabs; runs of blanks, and blanks at either end, give no empty fields.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while ((i = line.find_first_not_of(" \t", i)) != std::string_view::npos) {
    std::size_t end = line.find_first_of(" \t", i);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(i, end - i));
    i = end;
  }
  return fields;
}

// The whole field must be a decimal number of at least 0; "12a", "-3" and an empty field give
// nothing.
std::optional<int> Number(std::string_view field) {
  int value = 0;
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size() || value < 0) return std::nullopt;
  return value;
}

bool HasEndLine(char kind) { return kind == 'S' || kind == 'T' || kind == 't'; }

}  // namespace

XrefFile::XrefFile(std::string_view text) {
  bool table = true;
  LineList lines = LineList::FromText(text);
  for (int i = 0; i < lines.Count(); ++i) {
    std::string line(lines.Line(i));
    // The table ends at the first line not starting with a digit, and digit-led lines after that
    // are symbol lines. Paths are numbered by position, not by the number written: the third table
    // line is file 3.
    if (table && !line.empty() && line[0] >= '0' && line[0] <= '9') {
      std::size_t blank = line.find(' ');
      // A table line without a blank keeps an empty path so later positions stay in step.
      files_.push_back(blank == std::string::npos ? std::string() : line.substr(blank + 1));
      continue;
    }
    table = false;
    symbols_.push_back(line);
  }
}

std::optional<XrefFile> XrefFile::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return XrefFile(text.str());
}

std::vector<XrefSymbol> XrefFile::Find(std::string_view name, bool withPrototypes) const {
  std::vector<XrefSymbol> found;
  for (const std::string& line : symbols_) {
    std::vector<std::string_view> f = Fields(line);
    if (f.size() < 3 || f[0].size() != 1 || f[1] != name) continue;
    XrefSymbol symbol;
    symbol.kind = f[0][0];
    if (symbol.kind == 'P' && !withPrototypes) continue;
    std::vector<int> numbers;
    for (std::size_t i = 2; i < f.size(); ++i)
      if (auto n = Number(f[i])) numbers.push_back(*n);
    if (numbers.empty()) continue;
    // Without a file number the line is in the file the browse file was made for.
    std::size_t lineField = numbers.size() >= (HasEndLine(symbol.kind) ? 3u : 2u) ? 1 : 0;
    int file = lineField == 1 ? numbers[0] : 1;
    symbol.line = numbers[lineField];
    symbol.endLine = HasEndLine(symbol.kind) && lineField + 1 < numbers.size() ? numbers[lineField + 1] : symbol.line;
    // A file number outside the table leaves file empty.
    if (file >= 1 && file <= static_cast<int>(files_.size())) symbol.file = files_[file - 1];
    found.push_back(std::move(symbol));
  }
  return found;
}

std::vector<std::string> DefinitionText(const LineSource& lines, int first, int last) {
  std::vector<std::string> text;
  int count = lines.Count();
  // A first line outside the text gives no lines; a last line beyond the text is cut to the text's
  // end.
  if (first < 1 || first > count) return text;
  std::string_view head = lines.Line(first - 1);
  std::size_t start = head.find_first_not_of(" \t");
  if (start != std::string_view::npos && head[start] == '#') {
    while (last < count && !lines.Line(last - 1).empty() && lines.Line(last - 1).back() == '\\') ++last;
  }
  for (int i = first; i <= std::min(last, count); ++i) text.emplace_back(lines.Line(i - 1));
  return text;
}

}  // namespace mirel
