/*
 * Splits tool output into lines and takes apart what GNU tools put in front of a message: a
 * "file:line:" location and a program-name prefix. Every result is a view into the caller's text,
 * so that text must outlive the views.
 */
#include "votsys/core/text_lines.h"

#include <cctype>
#include <string>

namespace mirel::votsys {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A text ending in "\n" gives no empty last line: the loop stops once nothing is left after
    // the newline.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool SplitLocation(std::string_view s, Located* out) {
  for (size_t colon = s.find(':'); colon != std::string_view::npos; colon = s.find(':', colon + 1)) {
    size_t p = colon + 1;
    int number = 0;
    size_t digits = 0;
    // At most nine digits, so number stays below 10^9 and fits an int.
    while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p])) && digits < 9) {
      number = number * 10 + (s[p++] - '0');
      ++digits;
    }
    // colon == 0 would leave an empty file name.
    if (digits == 0 || colon == 0 || p >= s.size() || s[p] != ':') continue;
    ++p;
    size_t column = p;
    while (column < s.size() && std::isdigit(static_cast<unsigned char>(s[column]))) ++column;
    // An optional column: "x.c:3:7: bad" skips the 7 and its colon, while "x.c:3: bad" leaves p
    // just after the line's colon.
    if (column > p && column < s.size() && s[column] == ':') p = column + 1;
    while (p < s.size() && s[p] == ' ') ++p;
    out->file = s.substr(0, colon);
    out->line = number;
    out->rest = s.substr(p);
    return true;
  }
  return false;
}

std::string_view WithoutProgramPrefix(std::string_view line, std::string_view name) {
  size_t colon = line.find(": ");
  if (colon == std::string_view::npos) return line;
  std::string_view program = line.substr(0, colon);
  // A blank in front of ": " shows that this is a sentence, not a program name.
  if (program.find(' ') != std::string_view::npos) return line;
  if (program != name && !EndsWith(program, "-" + std::string(name)) &&
      !EndsWith(program, "/" + std::string(name)))
    return line;
  return line.substr(colon + 2);
}

}  // namespace mirel::votsys
