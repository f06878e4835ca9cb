#include "diff/line_equality.h"

#include <cstring>

namespace mirel {
namespace {

// A carriage return counts as a blank: a line ended by CR LF equals the same line ended by LF.
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; }
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Reads a line as the rule sees it, one character at a time; -1 at its end.
class RuleReader {
 public:
  RuleReader(std::string_view line, LineRule rule) : line_(line), rule_(rule) {}
  int Next() {
    if (pos_ >= line_.size()) return -1;
    unsigned char c = static_cast<unsigned char>(line_[pos_++]);
    if (rule_.ignoreSpaces && IsBlank(c)) {
      while (pos_ < line_.size() && IsBlank(static_cast<unsigned char>(line_[pos_]))) ++pos_;
      return pos_ == line_.size() ? -1 : ' ';
    }
    return rule_.ignoreCase ? Upper(c) : c;
  }

 private:
  std::string_view line_;
  LineRule rule_;
  size_t pos_ = 0;
};

}  // namespace

std::uint32_t LineHash(std::string_view line, LineRule rule) {
  std::uint32_t h = 0;
  if (!rule.ignoreCase && !rule.ignoreSpaces) {
    for (char c : line) h = static_cast<unsigned char>(c) + ((h << 7) | (h >> 25));
    return h;
  }
  RuleReader reader(line, rule);
  for (int c = reader.Next(); c >= 0; c = reader.Next())
    h = static_cast<std::uint32_t>(c) + ((h << 7) | (h >> 25));
  return h;
}

bool LinesEqual(std::string_view a, std::string_view b, LineRule rule) {
  if (!rule.ignoreCase && !rule.ignoreSpaces) return a == b;
  // Without ignore spaces equal lines have equal lengths, which spares the walk.
  if (!rule.ignoreSpaces && a.size() != b.size()) return false;
  RuleReader ra(a, rule), rb(b, rule);
  for (;;) {
    int ca = ra.Next(), cb = rb.Next();
    if (ca != cb) return false;
    if (ca < 0) return true;
  }
}

}  // namespace mirel
