#include "language/metrics_leading_comment.h"

namespace mirel {
namespace {

std::string_view Trimmed(std::string_view t) {
  std::size_t first = t.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = t.find_last_not_of(" \t");
  return t.substr(first, last - first + 1);
}

bool StartsWith(std::string_view t, std::string_view prefix) {
  return t.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view t, std::string_view suffix) {
  return t.size() >= suffix.size() && t.substr(t.size() - suffix.size()) == suffix;
}

}  // namespace

int LeadingCommentStart(const SourceLines& lines, int nameLine) {
  int start = nameLine;
  int line = nameLine - 1;
  while (line >= 0) {
    // An empty line fails both tests below and ends the walk.
    std::string_view t = Trimmed(lines[line]);
    if (StartsWith(t, "//")) {
      start = line--;
      continue;
    }
    if (!EndsWith(t, "*/")) break;
    // Up to the line that opens this comment; it must open at the line's start.
    int open = line;
    while (open >= 0) {
      std::string_view o = Trimmed(lines[open]);
      if (o.find("/*") != std::string_view::npos || StartsWith(o, "#")) break;
      --open;
    }
    if (open < 0 || !StartsWith(Trimmed(lines[open]), "/*")) break;
    start = open;
    line = open - 1;
  }
  return start;
}

}  // namespace mirel
