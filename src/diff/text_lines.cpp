#include "diff/text_lines.h"

#include <algorithm>
#include <fstream>

namespace mirel {

TextLines SplitLines(std::string_view bytes) {
  TextLines text;
  text.lines.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      text.lines.push_back(bytes.substr(start));
      text.finalLineEnd = false;
      break;
    }
    text.lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return text;
}

TextLines LinesOf(const std::vector<std::string>& lines, bool finalLineEnd) {
  TextLines text;
  text.lines.assign(lines.begin(), lines.end());
  text.finalLineEnd = finalLineEnd || lines.empty();
  return text;
}

std::optional<std::string> ReadFileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return std::nullopt;
  return bytes;
}

bool WriteFileBytes(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace mirel
