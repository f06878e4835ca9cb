/*
 * Builds a plain-text line source by splitting at line feeds and dropping every carriage return;
 * empty text gives no lines, and an empty last line is dropped.
 */
#include "language/line_source.h"

namespace mirel {

TextLines TextLines::FromText(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return TextLines(std::move(lines));
}

}  // namespace mirel
