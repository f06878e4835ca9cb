// Function finders of C, Fortran, Pascal and Eiffel.
#include <cctype>

#include "language/c_functions.h"
#include "language/char_classes.h"
#include "language/language_ops.h"

namespace mirel {
namespace {

// Reads the identifier that starts at `at`, lowercased so it can be compared with keywords, and
// sets *end just past it. When text[at] is not an identifier character the word is empty and *end
// equals at; callers use this both as "no keyword" and to measure a name's length.
std::string LowerWord(std::string_view text, std::size_t at, std::size_t* end) {
  std::string word;
  while (at < text.size() && IsIdentifierChar(text[at]))
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[at++])));
  *end = at;
  return word;
}

// Only spaces and tabs count as blanks; returns text.size() when the rest of the line is blank.
std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

// The name and the body both start on line `line`, whose record is looked up once for both. The
// name keeps its original case and its hash is taken from that text. parenLine is line + 1, the
// same offset EndEntry gives endLine.
FunctionEntry Entry(const LineSource& lines, int line, std::string name, std::size_t column) {
  FunctionEntry e;
  e.name = std::move(name);
  e.hash = FunctionNameHash(e.name);
  e.nameLine = e.bodyLine = lines.Record(line);
  e.nameLineNumber = e.bodyLineNumber = line;
  e.nameColumn = static_cast<std::uint16_t>(column);
  e.parenLine = line + 1;
  return e;
}

// endLine is one past the index `line`, while endRecord is the record of that line itself; callers
// pass the last line that still belongs to the routine.
void EndEntry(FunctionEntry& e, const LineSource& lines, int line) {
  e.endLine = line + 1;
  e.endRecord = lines.Record(line);
}

// The line with its comments blanked, so the word scans below see only code and literals.
std::string CodeOf(std::string_view line, const CommentRanges& spans, std::size_t& next, int index) {
  std::string code(line);
  while (next < spans.size() && spans[next].startLine <= index) {
    const CommentRange& s = spans[next];
    std::size_t from = s.startLine == index ? static_cast<std::size_t>(s.startColumn) : 0;
    std::size_t to = s.endLine == index ? static_cast<std::size_t>(s.endColumn) : code.size();
    for (std::size_t i = from; i < to && i < code.size(); ++i) code[i] = ' ';
    if (s.endLine > index) break;
    ++next;
  }
  return code;
}

}  // namespace

// C sources go to the shared C scanner; the host and the language record are not used.
int FindCFunctionsIn(Host&, const LanguageRecord&, const SourceText& source, FunctionList& list) {
  return ScanCFunctions(source.lines, list);
}

int FindFortranUnits(Host&, const LanguageRecord& language, const SourceText& source,
                     FunctionList& list) {
  list.Clear();
  const LineSource& lines = source.lines;
  CommentRanges comments;
  ScanComments(language, lines, comments);
  std::size_t nextComment = 0;
  bool open = false;
  // Units do not nest here: a unit is open from its program or subroutine line to the next end
  // that closes it, or to the next unit head.
  for (int i = 0; i < lines.Count(); ++i) {
    std::string code = CodeOf(lines.Line(i), comments, nextComment, i);
    std::size_t at = SkipBlanks(code, 0), end = 0;
    // Labels stand before the statement in fixed form.
    while (at < code.size() && std::isdigit(static_cast<unsigned char>(code[at]))) ++at;
    at = SkipBlanks(code, at);
    std::string word = LowerWord(code, at, &end);
    if (word == "program" || word == "subroutine") {
      std::size_t nameAt = SkipBlanks(code, end);
      // The name is cut from the unlowered code and its length measured by LowerWord, so
      // "SUBROUTINE Calc(x)" gives "Calc".
      std::string name(code.substr(nameAt, LowerWord(code, nameAt, &end).size()));
      // A keyword with no name after it, as in a line holding only "program", starts nothing.
      if (name.empty()) continue;
      // A new head while a unit is still open ends that unit on the line before the head.
      if (open) EndEntry(list.entries.back(), lines, i - 1);
      list.entries.push_back(Entry(lines, i, std::move(name), nameAt));
      open = true;
    } else if (open && word == "end") {
      std::string what = LowerWord(code, SkipBlanks(code, end), &end);
      // Only a bare "end", "end program" or "end subroutine" closes the unit; "end do" or "end if"
      // leave it open.
      if (what.empty() || what == "program" || what == "subroutine") {
        EndEntry(list.entries.back(), lines, i);
        open = false;
      }
    }
  }
  if (open) EndEntry(list.entries.back(), lines, lines.Count() - 1);
  list.upToDate = true;
  return static_cast<int>(list.entries.size());
}

int FindPascalRoutines(Host&, const LanguageRecord& language, const SourceText& source,
                       FunctionList& list) {
  list.Clear();
  const LineSource& lines = source.lines;
  CommentRanges comments;
  ScanComments(language, lines, comments);
  std::size_t nextComment = 0;
  // Routines whose head was read and whose block is not closed, innermost last.
  struct Open {
    std::size_t entry;
    // Blocks opened by begin, case, record, asm or try and not yet ended.
    int depth = 0;
    // Becomes true only on begin or asm, marking that the routine's body has started.
    bool begun = false;
  };
  std::vector<Open> open;
  // Inside an interface part, procedure and function heads are declarations, so they start no
  // entry.
  bool interfacePart = false;
  // Set by procedure or function and kept across lines, so the name may stand on the next line;
  // the very next identifier, whatever it is, becomes the name.
  bool expectName = false;
  for (int i = 0; i < lines.Count(); ++i) {
    std::string code = CodeOf(lines.Line(i), comments, nextComment, i);
    std::size_t at = 0;
    while (at < code.size()) {
      // Quoted strings are skipped whole so words inside them are not read; a quote never closed
      // skips the rest of the line.
      if (code[at] == '\'') {
        std::size_t close = code.find('\'', at + 1);
        at = close == std::string::npos ? code.size() : close + 1;
        continue;
      }
      if (!IsIdentifierChar(code[at])) {
        ++at;
        continue;
      }
      std::size_t end = 0;
      std::string word = LowerWord(code, at, &end);
      if (expectName) {
        expectName = false;
        std::size_t nameEnd = end;
        // Class.Method names are one name.
        while (nameEnd < code.size() && code[nameEnd] == '.' && nameEnd + 1 < code.size() &&
               IsIdentifierChar(code[nameEnd + 1]))
          LowerWord(code, nameEnd + 1, &nameEnd);
        // The dotted parts are kept in the name, so "TForm1.Click" is one entry ending after
        // "Click".
        list.entries.push_back(Entry(lines, i, code.substr(at, nameEnd - at), at));
        open.push_back({list.entries.size() - 1});
        end = nameEnd;
      } else if (word == "interface") {
        interfacePart = true;
      } else if (word == "implementation") {
        interfacePart = false;
      } else if ((word == "procedure" || word == "function") && !interfacePart) {
        expectName = true;
      } else if (!open.empty()) {
        Open& top = open.back();
        // A head followed by forward or external before any block is only a declaration: its entry
        // is removed again and its Open dropped.
        if ((word == "forward" || word == "external") && !top.begun && top.depth == 0) {
          list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(top.entry));
          open.pop_back();
        } else if (word == "begin" || word == "case" || word == "record" || word == "asm" ||
                   word == "try") {
          // case, record and try open a block without marking a body. So a "record ... end" type
          // among a routine's declarations brings the depth back to 0 without ending the routine;
          // only after begin or asm can an end at depth 0 close it.
          top.begun = top.begun || word == "begin" || word == "asm";
          ++top.depth;
        } else if (word == "end" && top.depth > 0 && --top.depth == 0 && top.begun) {
          EndEntry(list.entries[top.entry], lines, i);
          open.pop_back();
        }
      }
      at = end;
    }
  }
  // Routines still open when the text ends run to its last line.
  for (const Open& o : open) EndEntry(list.entries[o.entry], lines, lines.Count() - 1);
  list.upToDate = true;
  return static_cast<int>(list.entries.size());
}

int FindNoFunctions(Host&, const LanguageRecord&, const SourceText&, FunctionList& list) {
  list.Clear();
  list.upToDate = true;
  return 0;
}

}  // namespace mirel
