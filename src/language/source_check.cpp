/*
 * Checks C and Eiffel text for balanced nesting in one forward pass over a ScanCursor, stopping at
 * the first problem and putting its message in *message. CCheck::Step handles one character, or
 * one skipped run of characters, at a time. It updates three OpenCounter objects for parentheses,
 * braces and #if lines, and keeps a plain count for brackets. Run then reports whatever is still
 * open. The Eiffel check keeps the same kind of counters, but only for parentheses and brackets,
 * and skips "--" comments and strings.
 */
#include "language/source_check.h"

#include <algorithm>

#include "language/scan_cursor.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// Open parentheses, braces or directives with the lines of the first few remembered by depth.
class OpenCounter {
 public:
  // lines_ holds one slot per remembered level; deeper levels still count in depth_ but keep no
  // line.
  explicit OpenCounter(int remembered) : lines_(remembered, 0) {}
  int depth() const { return depth_; }
  void Open(int line) {
    // Past the remembered levels the depth still grows, so Close and the balance test stay exact
    // even when no line is stored.
    if (depth_ < static_cast<int>(lines_.size())) lines_[depth_] = line;
    ++depth_;
  }
  void Close() { --depth_; }
  // The line of the innermost open level among the first `within` remembered ones.
  int Innermost(int within) const {
    // Needs depth_ > 0. The index is capped by all three bounds: with 20 levels open and 15
    // remembered, Innermost(15) gives the line of level 15, not of level 20. Directives remember
    // 55 levels, but Run asks with kRememberedLevels, so at most the 15th is reported.
    return lines_[std::min({depth_, within, static_cast<int>(lines_.size())}) - 1];
  }

 private:
  int depth_ = 0;
  std::vector<int> lines_;
};

constexpr int kRememberedLevels = 15;
constexpr int kRememberedDirectives = 55;
// The characters at which the C scan stops; each has its own case in Step, and 'f' is there only
// so that "for" can be seen.
constexpr StopSet kStops = MakeStopSet("/\"'{}()[]f#;");
// '-' lets the Eiffel scan stop at a possible "--" comment.
constexpr StopSet kEiffelStops = MakeStopSet("\"()[]-");

// Formats the catalogue message with the document name and the 1-based line.
std::string Problem(unsigned id, const SourceText& s, int line) {
  return FormatText(id, s.name.c_str(), line + 1);
}

bool StartsWord(std::string_view rest, std::string_view word) { return rest.starts_with(word); }

class CCheck {
 public:
  explicit CCheck(const SourceText& source) : s_(source) {}

  int Run(std::string* message) {
    ScanCursor c(s_.lines);
    while (!c.AtEnd()) {
      if (!Step(c, message)) return 0;
    }
    // Leftovers are reported in this order: braces before parentheses before #if lines, each at
    // the line Innermost gives.
    if (braces_.depth() > 0) *message = Problem(4026, s_, braces_.Innermost(kRememberedLevels));
    else if (parens_.depth() > 0) *message = Problem(250, s_, parens_.Innermost(kRememberedLevels));
    else if (directives_.depth() > 0)
      *message = Format("%s: #if without matching #endif line %d", s_.name.c_str(),
                        directives_.Innermost(kRememberedLevels) + 1);
    else return 1;
    return 0;
  }

 private:
  bool Step(ScanCursor& c, std::string* message) {
    int line = c.line();
    // Cases that end in break consume one character through the Advance at the bottom; those that
    // return have already moved the cursor themselves.
    switch (c.Char()) {
      case '/':
        // A lone '/' that does not start a comment is a division and is stepped over.
        if (!SkipComment(c)) c.Advance();
        return true;
      case '"':
        if (SkipString(c)) return true;
        *message = Problem(248, s_, line);
        return false;
      case '\'':
        if (SkipCharConstant(c)) return true;
        *message = Problem(277, s_, line);
        return false;
      case '#':
        return Directive(c, message);
      case 'f':
        // Marks the head of a for statement, so its semicolons inside the parentheses are
        // accepted; forHead_ is cleared when the parentheses close back to depth 0.
        if (c.Peek(1) == 'o' && c.Peek(2) == 'r' &&
            (c.Peek(3) == ' ' || c.Peek(3) == '\t' || c.Peek(3) == '('))
          forHead_ = true;
        c.Advance();
        return true;
      case '[':
        ++brackets_;
        break;
      case ']':
        if (brackets_ == 0) {
          *message = Problem(251, s_, line);
          return false;
        }
        --brackets_;
        break;
      case '(':
        parens_.Open(line);
        break;
      case ')':
        if (parens_.depth() == 0) {
          *message = Problem(249, s_, line);
          return false;
        }
        parens_.Close();
        if (parens_.depth() == 0) forHead_ = false;
        break;
      case '{':
      case '}':
        // A brace while a parenthesis is open is reported at the innermost open parenthesis, not
        // at the brace.
        if (parens_.depth() > 0) {
          *message = Problem(250, s_, parens_.Innermost(kRememberedLevels));
          return false;
        }
        if (c.Char() == '{') {
          braces_.Open(line);
        } else if (braces_.depth() == 0) {
          *message = Problem(4025, s_, line);
          return false;
        } else {
          braces_.Close();
        }
        break;
      case ';':
        // Allowed only outside parentheses or directly inside a for head: "for (i = 0; i < n;
        // ++i)" passes at depth 1, while "f(a; b)" or "for (g(a; b)" fail.
        if (parens_.depth() >= 2 || (parens_.depth() == 1 && !forHead_)) {
          *message = Format("%s: Syntax error line %d", s_.name.c_str(), line + 1);
          return false;
        }
        break;
      default:
        // Anything else is skipped in one go up to the next character in kStops.
        c.SkipTo(kStops);
        return true;
    }
    c.Advance();
    return true;
  }

  bool Directive(ScanCursor& c, std::string* message) {
    int line = c.line();
    // The text after the '#', with leading blanks and tabs removed.
    std::string_view rest = c.text().substr(c.column() + 1);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    // A prefix test, so #ifdef and #ifndef open a level as well; #else and #elif change nothing.
    if (StartsWord(rest, "if")) {
      directives_.Open(line);
    } else if (StartsWord(rest, "endif")) {
      if (directives_.depth() == 0) {
        *message = Format("#endif without matching #if line %d", line + 1);
        return false;
      }
      directives_.Close();
    }
    // The rest of the directive is not scanned for quotes, parentheses or braces.
    SkipPreprocessorLine(c);
    return true;
  }

  const SourceText& s_;
  OpenCounter parens_{kRememberedLevels};
  OpenCounter braces_{kRememberedLevels};
  OpenCounter directives_{kRememberedDirectives};
  int brackets_ = 0;
  bool forHead_ = false;
};

}  // namespace

int CheckCSource(const SourceText& source, std::string* message) {
  return CCheck(source).Run(message);
}

int CheckEiffelSource(const SourceText& s, std::string* message) {
  ScanCursor c(s.lines);
  OpenCounter parens(kRememberedLevels);
  int brackets = 0;
  while (!c.AtEnd()) {
    int line = c.line();
    char ch = c.Char();
    // "--" starts a comment that runs to the end of the line.
    if (ch == '-' && c.Peek(1) == '-') {
      c.NextLine();
      continue;
    }
    if (ch == '"') {
      if (SkipString(c)) continue;
      *message = Problem(248, s, line);
      return 0;
    }
    if (ch == '[') {
      ++brackets;
    } else if (ch == ']') {
      if (brackets == 0) {
        *message = Problem(251, s, line);
        return 0;
      }
      --brackets;
    } else if (ch == '(') {
      parens.Open(line);
    } else if (ch == ')') {
      if (parens.depth() == 0) {
        *message = Problem(249, s, line);
        return 0;
      }
      parens.Close();
    }
    c.SkipTo(kEiffelStops);
  }
  if (parens.depth() == 0) return 1;
  *message = Problem(250, s, parens.Innermost(kRememberedLevels));
  return 0;
}

}  // namespace mirel
