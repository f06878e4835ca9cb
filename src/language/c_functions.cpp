/*
 * Finds C function definitions in one pass that skips comments, strings, character constants,
 * preprocessor lines and __declspec groups while counting braces and parentheses. At file level
 * (no open brace), the outermost "(" is remembered as a candidate. If its matching ")" is followed
 * by "{", or by old-style parameter declarations and then "{", the name before the "(" is taken
 * and an entry is recorded. When the brace depth falls back to zero, the last entry gets its end
 * line. ScanCFunctions clears the list, runs the scan and returns the count.
 */
#include "language/c_functions.h"

#include <optional>
#include <string>

#include "language/char_classes.h"
#include "language/scan_cursor.h"

namespace mirel {
namespace {

// Caps how many characters TakeName walks back over while collecting an identifier, so a very long
// run of identifier characters stops there.
constexpr int kMaxNameLength = 32759;
// Every character the main loop's switch handles; the default case jumps straight to the next of
// these.
constexpr StopSet kStops = MakeStopSet("/\"#'{}()_");

// Characters that may follow "operator" in an operator function's name; TakeName reads them
// backwards.
bool IsOperatorChar(char c) {
  switch (c) {
    case '!': case '%': case '*': case '+': case ',': case '-': case '.': case '/':
    case '=': case '[': case ']': case '^': case '|': case '~':
      return true;
    default:
      return false;
  }
}

// What may stand in an old-style head and its parameter declarations besides comments.
bool IsOldStyleChar(char c) {
  switch (c) {
    case ' ': case '\t': case ';': case ',': case '*': case '[': case ']': case '(': case ')':
      return true;
    default:
      return IsIdentifierChar(c);
  }
}

// The 0-based line and column of the "(" that opened a parenthesis group at file level.
struct Candidate {
  int line;
  int column;
};

struct Name {
  std::string text;
  int line;
  int column;
};

// The name before the parameter list's "(": an identifier (with "::" parts), or "operator"
// followed by its operator characters.
std::optional<Name> TakeName(const LineSource& lines, Candidate at) {
  // Walks back from the "(" over blanks and further "(", crossing to earlier lines; running past
  // the first line means there is no name.
  int line = at.line;
  int i = at.column - 1;
  std::string_view t = lines.Line(line);
  for (;;) {
    while (i >= 0 && (t[i] == ' ' || t[i] == '\t' || t[i] == '(')) --i;
    if (i >= 0) break;
    if (--line < 0) return std::nullopt;
    t = lines.Line(line);
    i = static_cast<int>(t.size()) - 1;
  }
  int end = i + 1;
  // Identifier characters and ":" are taken backwards. For "int A::f(" with the "(" at column 8, i
  // stops at the space at 3, giving "A::f" at column 4.
  if (IsIdentifierChar(t[i])) {
    while (i >= 0 && end - i <= kMaxNameLength && (IsIdentifierChar(t[i]) || t[i] == ':')) --i;
    return Name{std::string(t.substr(i + 1, end - i - 1)), line, i + 1};
  }
  while (i >= 0 && IsOperatorChar(t[i])) --i;
  // Then the operator characters stay part of the name, and the word "operator" must end just
  // before the blanks: "operator +=(" gives "operator+=".
  int operatorsFrom = i + 1;
  while (i >= 0 && (t[i] == ' ' || t[i] == '\t')) --i;
  if (i < 7 || t.substr(i - 7, 8) != "operator") return std::nullopt;
  return Name{"operator" + std::string(t.substr(operatorsFrom, end - operatorsFrom)), line, i - 7};
}

// "__declspec" counts only as a whole word, with no identifier character before it or right after
// its ten letters.
bool StartsDeclspec(const ScanCursor& c) {
  std::string_view rest = c.text().substr(c.column());
  return rest.starts_with("__declspec") && (c.column() == 0 || !IsIdentifierChar(c.Peek(-1))) &&
         !IsIdentifierChar(c.Peek(10));
}

// Past "__declspec" and its parenthesised argument.
void SkipDeclspec(ScanCursor& c) {
  // Nested parentheses are counted so the argument is passed whole; with no "(" after it, only the
  // word is passed.
  c.Advance(10);
  SkipBlanksAndComments(c);
  if (c.AtEnd() || c.Char() != '(') return;
  int depth = 0;
  while (!c.AtEnd()) {
    char ch = c.Char();
    c.Advance();
    if (ch == '(') ++depth;
    else if (ch == ')' && --depth == 0) return;
  }
}

// Keeps the brace depth, the file-level parenthesis depth and the pending candidate across the
// whole text, recording entries into list_ as bodies are found.
class FunctionScan {
 public:
  FunctionScan(const LineSource& lines, FunctionList& list) : lines_(lines), list_(list) {}

  void Run() {
    ScanCursor c(lines_);
    while (!c.AtEnd()) {
      switch (c.Char()) {
        case '/':
          // A "/" that opens no comment is passed as a single character.
          if (!SkipComment(c)) c.Advance();
          break;
        case '"':
          SkipString(c);
          break;
        case '\'':
          SkipCharConstant(c);
          break;
        case '#':
          SkipPreprocessorLine(c);
          break;
        case '_':
          if (StartsDeclspec(c)) SkipDeclspec(c);
          else c.Advance();
          break;
        case '{':
          ++braces_;
          c.Advance();
          break;
        case '}':
          // The guard stops a stray "}" from driving the depth below zero; only the outermost
          // closing brace ends a function.
          if (braces_ > 0 && --braces_ == 0) {
            // An unclosed "(" before the block would otherwise hide every later function.
            parens_ = 0;
            candidate_.reset();
            EndLast(c.line());
          }
          c.Advance();
          break;
        case '(':
          // Only the first "(" of a file-level group becomes a candidate; nested ones are only
          // counted.
          if (braces_ == 0 && ++parens_ == 1) candidate_ = Candidate{c.line(), c.column()};
          c.Advance();
          break;
        case ')':
          c.Advance();
          // Advancing first leaves the cursor just past the ")" for AfterParameters. The candidate
          // stays set until a later group replaces it.
          if (braces_ == 0 && parens_ > 0 && --parens_ == 0 && candidate_) AfterParameters(c);
          break;
        default:
          c.SkipTo(kStops);
          break;
      }
    }
    // A body still open at the end of the text ends on the last line.
    if (braces_ != 0) EndLast(lines_.Count() - 1);
    list_.upToDate = true;
  }

 private:
  // Right after the ")" that closed the candidate's parameter list.
  void AfterParameters(ScanCursor& c) {
    // After a call or a prototype followed by ";", nothing is recorded because neither "{" nor an
    // identifier comes next.
    SkipBlanksAndComments(c);
    if (c.AtEnd()) return;
    char ch = c.Char();
    if (ch == '{') {
      Record(c);
    } else if (IsIdentifierChar(ch) && OldStyleHead()) {
      // Parameter declarations of an old-style definition, up to its body.
      while (!c.AtEnd()) {
        SkipBlanksAndComments(c);
        if (c.AtEnd()) return;
        if (c.Char() == '{') {
          Record(c);
          return;
        }
        // Any character an old-style declaration cannot hold, such as "=", abandons the candidate.
        if (!IsOldStyleChar(c.Char())) return;
        c.Advance();
      }
    }
  }

  // Only the candidate's own line up to the "(" is checked: "int f(" passes, and "x = f(" fails on
  // the "=".
  bool OldStyleHead() const {
    std::string_view t = lines_.Line(candidate_->line).substr(0, candidate_->column);
    for (char ch : t)
      if (!IsOldStyleChar(ch)) return false;
    return true;
  }

  // The body's "{" is at the cursor; the main loop counts it.
  void Record(const ScanCursor& c) {
    std::optional<Name> name = TakeName(lines_, *candidate_);
    if (!name) return;
    FunctionEntry e;
    e.name = std::move(name->text);
    e.hash = FunctionNameHash(e.name);
    e.nameLineNumber = name->line;
    e.nameLine = lines_.Record(name->line);
    e.nameColumn = static_cast<std::uint16_t>(name->column);
    // parenLine and endLine are stored 1-based, while nameLineNumber and bodyLineNumber stay
    // 0-based.
    e.parenLine = candidate_->line + 1;
    e.bodyLineNumber = c.line();
    e.bodyLine = lines_.Record(c.line());
    list_.entries.push_back(std::move(e));
  }

  void EndLast(int line) {
    if (list_.entries.empty() || list_.entries.back().endLine != 0) return;
    list_.entries.back().endLine = line + 1;
    list_.entries.back().endRecord = lines_.Record(line);
  }

  const LineSource& lines_;
  FunctionList& list_;
  int braces_ = 0;
  int parens_ = 0;
  std::optional<Candidate> candidate_;
};

}  // namespace

// Clears the list first, so each call rebuilds it from scratch.
int ScanCFunctions(const LineSource& lines, FunctionList& list) {
  list.Clear();
  FunctionScan(lines, list).Run();
  return static_cast<int>(list.entries.size());
}

}  // namespace mirel
