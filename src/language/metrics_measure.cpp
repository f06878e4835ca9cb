/*
 * Measures one function. MeasureFunction counts its leading comment lines as comment. BodyScan
 * then walks the body from the "{" line up to a limit, sorting each token into the counts of the
 * FunctionMetrics it was given, and ComputeMetrics derives the figures. BodyScan keeps a line, a
 * column and a brace depth, and counts a line and its characters each time it enters one. It hands
 * comments and strings to the lexer functions and moves to the places they return. OperatorAt
 * reads operators from kOperatorTokens.
 */
#include "language/metrics_measure.h"

#include <algorithm>

#include "language/metrics_leading_comment.h"

namespace mirel {
namespace {

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Keywords that steer the flow of control. Words beginning with "b", "f" or "c" (but "char")
// and "de" count by their letters, as the measure has always counted them.
bool IsControlKeyword(std::string_view w) {
  if (w == "goto" || w == "if" || w == "return" || w == "do" || w == "else" || w == "switch" ||
      w == "while")
    return true;
  // Word is the only caller and passes a word of at least one character, so w[0] exists. By the
  // letter rules below, "for", "float", "case" and "default" all count, while "char" does not.
  char first = w[0];
  if (first == 'b' || first == 'f') return true;
  if (first == 'd' && w.size() > 1 && w[1] == 'e') return true;
  return first == 'c' && w != "char";
}

class BodyScan {
 public:
  BodyScan(const SourceLines& lines, int limit, const KeywordTest& isKeyword, FunctionMetrics& m)
      : lines_(lines), limit_(limit), isKeyword_(isKeyword), m_(m) {}

  void Run(int first) {
    line_ = first;
    // A body line at or past the limit leaves every count at zero.
    if (line_ >= limit_) return;
    Enter(line_);
    column_ = FirstNonBlank(lines_[line_]);
    while (line_ < limit_) {
      const std::string& t = lines_[line_];
      // At a line's end the scan enters the next line, counting it, and starts at its first
      // non-blank.
      if (static_cast<std::size_t>(column_) >= t.size()) {
        if (++line_ < limit_) Enter(line_);
        column_ = line_ < limit_ ? FirstNonBlank(lines_[line_]) : 0;
        continue;
      }
      Step(t);
    }
  }

 private:
  static int FirstNonBlank(const std::string& t) {
    std::size_t first = t.find_first_not_of(" \t");
    return static_cast<int>(first == std::string::npos ? t.size() : first);
  }

  void Enter(int line) {
    ++m_.lines;
    m_.characters += static_cast<int>(lines_[line].size());
  }

  // Moves to a place further on, counting the lines entered on the way.
  void MoveTo(TextPlace to) {
    // Lines at or past the limit are passed but not counted. A comment or string that runs to
    // {limit, 0} leaves line_ at the limit, which ends Run.
    while (line_ < to.line) {
      if (++line_ < limit_) Enter(line_);
    }
    column_ = to.column;
  }

  void Step(const std::string& t) {
    char c = t[column_];
    char next = column_ + 1 < static_cast<int>(t.size()) ? t[column_ + 1] : '\0';
    if (c == '/' && next == '/') {
      // A "//" comment takes the rest of the line.
      m_.commentCharacters += static_cast<int>(t.size()) - column_;
      column_ = static_cast<int>(t.size());
    } else if (c == '/' && next == '*') {
      TextPlace end = BlockCommentEnd(lines_, {line_, column_}, limit_);
      m_.commentCharacters += CommentLength(end);
      MoveTo(end);
    } else if (c == '"') {
      ++m_.totalOperands;
      // An unfinished string ends where it broke off.
      MoveTo(StringEnd(lines_, {line_, column_}, limit_).end);
    } else if (c == '\'') {
      ++m_.totalOperands;
      // An incorrect constant moves past its quote alone.
      column_ += std::max(1, CharConstantLength(t, column_));
    } else if (IsDigit(c)) {
      ++m_.totalOperands;
      column_ = NumberEnd(t, column_);
    } else if (c == '{') {
      // The depth rises before the comparison, so the first "{" gives 1. A stray "}" never takes
      // it below 0.
      m_.maximalDepth = std::max(m_.maximalDepth, ++depth_);
      ++column_;
    } else if (c == '}') {
      depth_ = std::max(0, depth_ - 1);
      ++column_;
    } else if (c == ';') {
      ++m_.expressions;
      ++column_;
    } else if (IsWordChar(c)) {
      Word(t);
    } else {
      Operator(t);
    }
  }

  // The characters of a comment from the current place to its end.
  int CommentLength(TextPlace end) const {
    // Example: a comment from column 4 that closes at column 12 on the same line gives 8. Across
    // lines it adds the rest of the first line, whole middle lines, and the end column on the last
    // line. It adds nothing for the last line when the comment ran to the limit.
    if (end.line == line_) return end.column - column_;
    int length = static_cast<int>(lines_[line_].size()) - column_;
    for (int l = line_ + 1; l < end.line && l < limit_; ++l)
      length += static_cast<int>(lines_[l].size());
    return length + (end.line < limit_ ? end.column : 0);
  }

  static int NumberEnd(const std::string& t, int i) {
    int n = static_cast<int>(t.size());
    // "0x" takes hex digits; otherwise digits and dots make one number, so "3.14" is one operand.
    // One trailing l or L is taken as well.
    if (t[i] == '0' && i + 1 < n && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
      i += 2;
      while (i < n && IsHexDigit(t[i])) ++i;
    } else {
      while (i < n && (IsDigit(t[i]) || t[i] == '.')) ++i;
    }
    if (i < n && (t[i] == 'l' || t[i] == 'L')) ++i;
    return i;
  }

  void Word(const std::string& t) {
    int start = column_;
    while (static_cast<std::size_t>(column_) < t.size() && IsWordChar(t[column_])) ++column_;
    std::string_view w(t.data() + start, static_cast<std::size_t>(column_ - start));
    // Only words starting with a lowercase letter are tested as keywords. Every other word counts
    // as an operand and a reference, and the identifier list keeps one copy of each spelling.
    if (w[0] >= 'a' && w[0] <= 'z' && isKeyword_(w)) {
      ++m_.totalOperators;
      if (IsControlKeyword(w)) ++m_.controlOperators;
      if (w == "goto") ++m_.gotos;
      return;
    }
    ++m_.totalOperands;
    ++m_.references;
    m_.identifiers.Add(w);
  }

  void Operator(const std::string& t) {
    OperatorToken op = OperatorAt(t, column_);
    // Characters that start no operator, blanks among them, are passed one at a time.
    if (op.kind < 0) {
      ++column_;
      return;
    }
    ++m_.operatorCounts[op.kind];
    ++m_.totalOperators;
    column_ += op.length;
    // A member name after "->" or "." and a directive's word after "#" are no operands.
    bool member = kOperatorTokens[op.kind] == "->" || kOperatorTokens[op.kind] == ".";
    // After "->" or "." the blanks and the member word are skipped. After "#" only lowercase
    // letters are skipped, so "# include" passes "include".
    if (!member && op.kind != kOperatorDirective) return;
    while (static_cast<std::size_t>(column_) < t.size() && (t[column_] == ' ' || t[column_] == '\t'))
      ++column_;
    auto passes = [&](char ch) { return member ? IsWordChar(ch) : ch >= 'a' && ch <= 'z'; };
    while (static_cast<std::size_t>(column_) < t.size() && passes(t[column_])) ++column_;
  }

  const SourceLines& lines_;
  int limit_;
  const KeywordTest& isKeyword_;
  FunctionMetrics& m_;
  int line_ = 0;
  int column_ = 0;
  int depth_ = 0;
};

}  // namespace

OperatorToken OperatorAt(std::string_view line, int column) {
  // Two-character tokens are tried first, so "+=" wins over "+". At a line's last column the
  // substring has one character and is skipped.
  std::string_view two = line.substr(static_cast<std::size_t>(column), 2);
  if (two.size() == 2) {
    for (int kind = 0; kind < kOperatorKinds; ++kind)
      if (kOperatorTokens[kind] == two) return {kind, 2};
  }
  char c = line[static_cast<std::size_t>(column)];
  // The look-ahead passes blanks, tabs and "(": "*p", "*(p" and "a * b" give dereference, while
  // "*)" or a "*" at the line's end gives kOperatorStar.
  if (c == '*') {
    std::size_t i = static_cast<std::size_t>(column) + 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '(')) ++i;
    bool beforeOperand = i < line.size() && (line[i] == '*' || IsWordChar(line[i]));
    return {beforeOperand ? kOperatorDereference : kOperatorStar, 1};
  }
  // Only characters other than "*" reach this loop; the first one-character token in table order
  // wins.
  for (int kind = 0; kind < kOperatorKinds; ++kind)
    if (kOperatorTokens[kind].size() == 1 && kOperatorTokens[kind][0] == c) return {kind, 1};
  return {};
}

std::optional<FunctionMetrics> MeasureFunction(const SourceLines& lines, const FunctionLines& f,
                                               const KeywordTest& isKeyword) {
  FunctionMetrics m;
  m.name = f.name;
  // The name line is clipped to the line count so the comment walk starts inside the lines.
  int nameLine = std::min(f.nameLine, static_cast<int>(lines.size()));
  // Each leading comment line counts whole as a line, as characters and as comment characters.
  for (int l = LeadingCommentStart(lines, nameLine); l < nameLine; ++l) {
    int length = static_cast<int>(lines[l].size());
    ++m.lines;
    m.characters += length;
    m.commentCharacters += length;
  }
  int count = static_cast<int>(lines.size());
  int limit = f.endLine > 0 ? std::min(f.endLine - 1, count) : count;
  BodyScan(lines, limit, isKeyword, m).Run(f.bodyLine);
  // Neither the comment nor the body gave a character.
  if (m.characters == 0) return std::nullopt;
  // eta2 counts distinct identifiers only; constants are not among them.
  m.distinctOperands = m.identifiers.size();
  ComputeMetrics(m);
  return m;
}

}  // namespace mirel
