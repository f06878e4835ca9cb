// Turning C text into the marked lines of pretty printing.
#include "editor/print_marks.h"

#include <cctype>

namespace mirel {

namespace {

bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class Marker {
 public:
  Marker(int tabsize, const std::function<bool(std::string_view)>& isKeyword)
      : tabsize_(tabsize < 1 ? 1 : tabsize), isKeyword_(isKeyword) {}

  std::string Line(std::string_view text) {
    std::string out;
    if (inComment_) out += kMarkCommentStart;
    std::size_t i = 0;
    while (i < text.size()) {
      if (inComment_) {
        const std::size_t end = text.find("*/", i);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
        out.append(text.substr(i, stop - i));
        i = stop;
        if (end != std::string_view::npos) {
          out += kMarkCommentEnd;
          inComment_ = false;
        }
      } else if (text.substr(i, 2) == "/*") {
        out += kMarkCommentStart;
        out += "/*";
        i += 2;
        inComment_ = true;
      } else if (text[i] == '"' || text[i] == '\'') {
        i = CopyString(text, i, out);
      } else if (WordChar(text[i])) {
        std::size_t end = i;
        while (end < text.size() && WordChar(text[end])) ++end;
        const std::string_view word = text.substr(i, end - i);
        // A word starting with a digit, such as 0x1F, is never looked up; with no isKeyword
        // function nothing is bold.
        const bool keyword = !std::isdigit(static_cast<unsigned char>(word[0])) && isKeyword_ &&
                             isKeyword_(word);
        if (keyword) out += kMarkKeywordStart;
        out.append(word);
        if (keyword) out += kMarkKeywordEnd;
        i = end;
      } else if (text[i] == '\t') {
        // Each tab becomes exactly tabsize_ blanks, with no rounding to a tab stop.
        out.append(static_cast<std::size_t>(tabsize_), ' ');
        ++i;
      } else {
        out += text[i++];
      }
    }
    if (inComment_) out += kMarkCommentEnd;
    return out;
  }

 private:
  // A string or character constant up to its closing quote or the end of the line.
  static std::size_t CopyString(std::string_view text, std::size_t i, std::string& out) {
    const char quote = text[i];
    out += text[i++];
    while (i < text.size()) {
      const char c = text[i++];
      out += c;
      // A backslash also copies the next byte, so an escaped quote does not close; an unclosed
      // constant ends at the line end and does not carry over.
      if (c == '\\' && i < text.size()) {
        out += text[i++];
      } else if (c == quote) {
        break;
      }
    }
    return i;
  }

  int tabsize_;
  // A reference to the caller's function, valid because the Marker lives only inside MarkCText.
  const std::function<bool(std::string_view)>& isKeyword_;
  bool inComment_ = false;
};

}  // namespace

std::vector<std::string> MarkCText(const std::vector<std::string>& lines, int tabsize,
                                   const std::function<bool(std::string_view)>& isKeyword) {
  Marker marker(tabsize, isKeyword);
  std::vector<std::string> marked;
  marked.reserve(lines.size());
  for (const std::string& line : lines) marked.push_back(marker.Line(line));
  return marked;
}

}  // namespace mirel
