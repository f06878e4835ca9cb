/*
 * Turns a C text into the lines that the C-syntax comparison compares. Comment ranges are found
 * once for the whole text. Each line is then rebuilt with every commented stretch replaced by one
 * blank, and Evened squeezes the blanks outside literals. A single cursor walks the comment list
 * across all lines, so the ranges must come in text order. sourceLine records the original index
 * of each kept line.
 */
#include "ide/c_syntax_text.h"

#include <string>

namespace mirel {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The code of one line: the parts outside comments, blanks evened out outside literals.
std::string Evened(const std::string& code, const CommentRules& rules) {
  std::string out;
  char literal = 0;  // the quote of the literal the walk is in
  bool pendingBlank = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (!literal && Blank(c)) {
      // A blank counts only if text comes after it. Leading and trailing blanks vanish and a run
      // becomes one space, so "  a \t b " gives "a b".
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += ' ';
    pendingBlank = false;
    out += c;
    // Inside a literal, the escape character copies the next character unchanged, so an escaped
    // quote does not end the literal. A zero escape turns this off.
    if (literal && c == rules.escape && rules.escape && i + 1 < code.size()) {
      out += code[++i];
    } else if (literal && c == literal) {
      literal = 0;
    } else if (!literal && rules.stringChars.find(c) != std::string::npos) {
      literal = c;
    }
  }
  return out;
}

}  // namespace

NormalisedText NormaliseCSyntax(const CommentRules& rules, const TextLines& text) {
  std::vector<std::string> lines;
  for (std::string_view line : text.lines) lines.emplace_back(line);
  LineList source(lines);
  CommentRanges comments;
  RescanComments(rules, source, comments, -1, source.Count() - 1);

  NormalisedText out;
  out.sourceLines = text.Count();
  std::size_t next = 0;  // the first comment not yet passed
  for (int i = 0; i < source.Count(); ++i) {
    const std::string& line = lines[i];
    std::string code;
    for (int column = 0; column < static_cast<int>(line.size());) {
      // Skips every comment that ends at or before this column, so endColumn is treated as one
      // past the comment.
      while (next < comments.size() && (comments[next].endLine < i ||
                                        (comments[next].endLine == i && comments[next].endColumn <= column)))
        ++next;
      const CommentRange* inside = nullptr;
      if (next < comments.size()) {
        const CommentRange& c = comments[next];
        bool started = c.startLine < i || (c.startLine == i && c.startColumn <= column);
        if (started) inside = &c;
      }
      if (!inside) {
        code += line[column++];
        continue;
      }
      // A comment stands for a blank: "a/**/b" is not "ab".
      code += ' ';
      // Jumps to the comment's end on this line, or past the line when the comment goes on. The
      // next line then starts inside the comment and gets a single blank for it.
      column = inside->endLine == i ? inside->endColumn : static_cast<int>(line.size());
    }
    std::string evened = Evened(code, rules);
    if (evened.empty()) continue;
    out.lines.push_back(std::move(evened));
    out.sourceLine.push_back(i);
  }
  return out;
}

}  // namespace mirel
