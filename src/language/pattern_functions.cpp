// The generic function finder: functions are the lines that match the language's StartFunction
// expression, ended by the next start or by a line matching EndFunction.
#include <algorithm>
#include <cctype>
#include <optional>

#include "editor/regex.h"
#include "language/language_ops.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The line up to its first comment character outside single quotes.
std::string_view BeforeComment(std::string_view line, char commentChar) {
  // A zero comment character means the language has none, and the line stays whole.
  if (!commentChar) return line;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Single quotes toggle the quoting, so a comment character in 'a;b' does not cut the line. An
    // unmatched quote hides every later comment character.
    if (line[i] == '\'') quoted = !quoted;
    else if (line[i] == commentChar && !quoted) return line.substr(0, i);
  }
  return line;
}

void EndAt(FunctionList& list, const LineSource& lines, int line) {
  // endLine is stored 1-based, one more than the line index.
  list.entries.back().endLine = line + 1;
  list.entries.back().endRecord = lines.Record(line);
}

}  // namespace

int FindFunctionsByPattern(Host& host, const LanguageRecord& language, const SourceText& source,
                           FunctionList& list) {
  // A missing start expression, or any expression that fails to compile, returns 0 with the list
  // left as it was.
  if (language.startFunction.empty()) return 0;
  bool upper = language.Has(kLanguageNoCase);
  // Under kLanguageNoCase both the expressions and each line are uppercased, so case is ignored.
  // The name is still cut from the line as written.
  auto pattern = [&](const std::string& p) { return upper ? Upper(p) : p; };
  std::optional<Regex> start = CompileExpression(host, pattern(language.startFunction));
  if (!start) return 0;
  std::optional<Regex> end;
  if (!language.endFunction.empty()) {
    end = CompileExpression(host, pattern(language.endFunction));
    if (!end) return 0;
  }
  list.Clear();
  const LineSource& lines = source.lines;
  char commentChar = language.commentChar.empty() ? '\0' : language.commentChar[0];
  bool inFunction = false;
  int length = 0;
  for (int i = 0; i < lines.Count(); ++i) {
    std::string_view code = BeforeComment(lines.Line(i), commentChar);
    // A line with nothing before its comment is not matched against either expression.
    if (code.empty()) continue;
    std::string text = upper ? Upper(code) : std::string(code);
    if (inFunction) {
      // Inside a function only the end expression is tried, so a start match there opens no new
      // function. inFunction becomes true only when end holds a value.
      if (MatchInLine(host, &*end, text, &length) >= 0) {
        EndAt(list, lines, i);
        inFunction = false;
      }
      continue;
    }
    int at = MatchInLine(host, &*start, text, &length);
    if (at < 0) continue;
    // Without an end expression, each function ends on the line where the next one starts.
    if (!end && !list.entries.empty()) EndAt(list, lines, i);
    FunctionEntry e;
    e.name = std::string(code.substr(at, length));
    std::replace(e.name.begin(), e.name.end(), '\t', ' ');
    e.hash = FunctionNameHash(e.name);
    // The line fields take the record from lines.Record, the number fields the line index, and
    // parenLine the 1-based line.
    e.nameLine = e.bodyLine = lines.Record(i);
    e.nameLineNumber = e.bodyLineNumber = i;
    e.nameColumn = static_cast<std::uint16_t>(at);
    e.parenLine = i + 1;
    list.entries.push_back(std::move(e));
    inFunction = end.has_value();
  }
  // A function still open at the end is reported with error 3952 and the file name. Without an end
  // expression, the last function ends on the last line.
  if (inFunction) ErrorBox(host, FormatText(3952, source.name.c_str()));
  else if (!end && !list.entries.empty()) EndAt(list, lines, lines.Count() - 1);
  // The list is marked up to date even after the error.
  list.upToDate = true;
  return static_cast<int>(list.entries.size());
}

}  // namespace mirel
