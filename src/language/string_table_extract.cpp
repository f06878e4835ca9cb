/*
 * Walks the lines with one cursor (line, column), jumping from one character that matters to the
 * next. It skips comments, character constants and preprocessor lines. Brace depth decides which
 * literals count: only those inside braces, and not those inside an initializer opened by "= {".
 * Each literal taken records its start and end place and the base name of its source, and the
 * entries are numbered once the scan is over.
 */
#include "language/string_table_extract.h"

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// Past a preprocessor line and the lines its final backslashes continue it onto.
int AfterDirective(const SourceLines& lines, int line) {
  while (line < static_cast<int>(lines.size()) && !lines[line].empty() &&
         lines[line].back() == '\\')
    ++line;
  return line + 1;
}

bool OpensAggregate(const std::string& t, std::size_t equals) {
  std::size_t next = t.find_first_not_of(" \t", equals + 1);
  // The '{' must follow on the same line, with only blanks and tabs before it.
  return next != std::string::npos && t[next] == '{';
}

}  // namespace

bool ExtractStrings(Host& host, const std::string& name, const SourceLines& lines,
                    const std::string& prefix, std::vector<StringEntry>& entries) {
  entries.clear();
  const int count = static_cast<int>(lines.size());
  std::string base = BaseNameOf(name);
  int depth = 0;
  int aggregateDepth = 0;  // the depth of the open aggregate initializer's brace; 0: none
  int line = 0;
  std::size_t column = 0;
  std::string nulLines;  // the lines of literals left in place
  while (line < count) {
    const std::string& t = lines[line];
    // The column carries over between finds on the same line; a miss moves to the start of the
    // next line.
    column = t.find_first_of("/\"'#{}=", column);
    if (column == std::string::npos) {
      ++line;
      column = 0;
      continue;
    }
    char c = t[column];
    char next = column + 1 < t.size() ? t[column + 1] : '\0';
    if (c == '/' && next == '/') {
      column = t.size();
    } else if (c == '/' && next == '*') {
      // The scan resumes where BlockCommentEnd places it, possibly several lines further down.
      TextPlace end = BlockCommentEnd(lines, {line, static_cast<int>(column)}, count);
      line = end.line;
      column = static_cast<std::size_t>(end.column);
    } else if (c == '/') {
      ++column;
    } else if (c == '"') {
      TextPlace open{line, static_cast<int>(column)};
      LiteralEnd end = StringEnd(lines, open, count);
      // Unfinished literals, and those at file level or inside an aggregate, are passed over, but
      // the cursor still moves to their end.
      if (end.finished && depth > 0 && aggregateDepth == 0) {
        std::string text = LiteralText(lines, open, end.end);
        if (text.find('\0') != std::string::npos) {
          // No table entry can hold the byte: the literal would be cut there.
          nulLines += (nulLines.empty() ? "" : ", ") + std::to_string(open.line + 1);
        } else if (!text.empty()) {
          // text and former start out equal; Edit in the form later changes only text.
          StringEntry e;
          e.text = e.former = text;
          e.line = open.line;
          e.column = open.column;
          e.endLine = end.end.line;
          e.endColumn = end.end.column;
          e.source = base;
          entries.push_back(std::move(e));
        }
      }
      line = end.end.line;
      column = static_cast<std::size_t>(end.end.column);
    } else if (c == '\'') {
      int length = CharConstantLength(t, static_cast<int>(column));
      if (length == 0) {
        ErrorBox(host, FormatText(277, name.c_str(), line + 1));
        // A bad character constant drops every entry taken so far, so the caller gets nothing to
        // show.
        entries.clear();
        return false;
      }
      column += static_cast<std::size_t>(length);
    } else if (c == '#') {
      // A '#' outside strings and comments skips the rest of its line and the lines that continue
      // it.
      line = AfterDirective(lines, line);
      column = 0;
    } else if (c == '{') {
      ++depth;
      ++column;
    } else if (c == '}') {
      if (depth > 0) --depth;
      // Closing the brace that opened the aggregate ends it: at depth 1, "x = {" sets
      // aggregateDepth to 2, its '{' raises depth to 2, and its '}' brings depth back to 1, below
      // 2.
      if (depth < aggregateDepth) aggregateDepth = 0;
      ++column;
    } else {
      // "=": an initializer in braces is a table of its own, its literals stay where they are.
      if (aggregateDepth == 0 && OpensAggregate(t, column)) aggregateDepth = depth + 1;
      ++column;
    }
  }
  if (!nulLines.empty())
    InfoBox(host, Format("%s: strings holding a NUL byte are left in place (line %s)", name.c_str(),
                         nulLines.c_str()));
  // Numbering happens once, after the scan, so the numbers follow the order of appearance from 0.
  NumberEntries(entries, prefix);
  return true;
}

}  // namespace mirel
