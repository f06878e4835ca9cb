/*
 * Reads one output-window line back into a file, a line number and a short text, and rates a
 * line's severity for its colour. Each parser walks a string_view forward and gives nullopt as
 * soon as the shape does not fit. A relative name is resolved against baseDir through FullPath.
 * ParseDiagnostic only chooses between the Eiffel and compiler parsers.
 */
#include "project/diagnostics_format.h"

#include <cctype>
#include <strings.h>

#include "shell/catalogue.h"

namespace mirel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

// Absolute names and an empty baseDir are returned as given. Otherwise a leading "./" is dropped
// and a slash is added only when baseDir lacks one; for example, "./a.c" in "/src" gives
// "/src/a.c".
std::string FullPath(std::string_view name, const std::string& baseDir) {
  if (name.starts_with('/') || baseDir.empty()) return std::string(name);
  if (name.starts_with("./")) name.remove_prefix(2);
  return baseDir + (baseDir.ends_with('/') ? "" : "/") + std::string(name);
}

// At most six digits; 0 when there are none.
int ReadLineNumber(std::string_view& text) {
  int n = 0, digits = 0;
  while (!text.empty() && IsDigit(text.front()) && digits < 6) {
    n = n * 10 + (text.front() - '0');
    text.remove_prefix(1);
    ++digits;
  }
  return n;
}

}  // namespace

std::optional<DiagnosticLine> ParseCompilerDiagnostic(std::string_view line,
                                                      const std::string& baseDir) {
  // "CPP" is matched in any case, but "Warning" and "Error" only as written.
  if (!line.starts_with("Warning") && !line.starts_with("Error") &&
      !StartsWithNoCase(line, "CPP"))
    return ParseResourceDiagnostic(line, baseDir);
  // The keyword and the one blank after it are skipped; the file name follows.
  std::string_view rest = line;
  while (!rest.empty() && !IsBlank(rest.front())) rest.remove_prefix(1);
  if (!rest.empty()) rest.remove_prefix(1);
  // A colon followed by a backslash belongs to a drive name, not to the end of the file name.
  size_t end = 0;
  // For "c:\a.c: 12 msg" the scan passes the drive's ":\" and stops at the colon before the blank,
  // giving "c:\a.c".
  while (end < rest.size() && rest[end] != ' ' &&
         !(rest[end] == ':' && (end + 1 >= rest.size() || rest[end + 1] != '\\')))
    ++end;
  std::string_view file = rest.substr(0, end);
  rest.remove_prefix(end);
  if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
  SkipBlanks(rest);
  if (file.empty()) return std::nullopt;
  int number = ReadLineNumber(rest);
  if (number <= 0) return std::nullopt;
  if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
  SkipBlanks(rest);
  return DiagnosticLine{number, FullPath(file, baseDir),
                        Format("[%d]:%.*s", number, static_cast<int>(rest.size()), rest.data())};
}

std::optional<DiagnosticLine> ParseResourceDiagnostic(std::string_view line,
                                                      const std::string& baseDir) {
  size_t end = 0;
  // The name runs over letters, digits and path characters; a blank or "(" ends it.
  auto inName = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '\\' || c == '/' ||
           c == '.' || c == '_' || c == '-';
  };
  while (end < line.size() && inName(line[end])) ++end;
  if (end == 0) return std::nullopt;
  std::string_view file = line.substr(0, end), rest = line.substr(end);
  SkipBlanks(rest);
  if (!rest.starts_with('(')) return std::nullopt;
  rest.remove_prefix(1);
  int number = ReadLineNumber(rest);
  if (number <= 0 || !rest.starts_with(')')) return std::nullopt;
  rest.remove_prefix(1);
  while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == ':')) rest.remove_prefix(1);
  std::string_view kind;
  // "warning" is matched in any case but "error" only in lower case; kind keeps the text as it
  // appeared in the line.
  if (StartsWithNoCase(rest, "warning"))
    kind = rest.substr(0, 7);
  else if (rest.starts_with("error"))
    kind = rest.substr(0, 5);
  else
    return std::nullopt;
  rest.remove_prefix(kind.size());
  // Behind the kind come its code ("RC2104") and one blank; the message follows.
  SkipBlanks(rest);
  while (!rest.empty() && !IsBlank(rest.front())) rest.remove_prefix(1);
  if (!rest.empty()) rest.remove_prefix(1);
  return DiagnosticLine{number, FullPath(file, baseDir),
                        std::string(kind) + " " + std::string(rest)};
}

std::optional<DiagnosticLine> ParseEiffelDiagnostic(std::string_view line,
                                                    const std::string& baseDir) {
  if (!StartsWithNoCase(line, "Line")) return std::nullopt;
  // The four characters of "Line" are skipped in whatever case they were written.
  std::string_view rest = line.substr(4);
  SkipBlanks(rest);
  int number = ReadLineNumber(rest);
  if (number <= 0) return std::nullopt;
  // The file is the first parenthesised text after the number; the kept text is the whole original
  // line.
  size_t open = rest.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  size_t close = rest.find(')', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view file = rest.substr(open + 1, close - open - 1);
  if (file.starts_with(".\\")) file.remove_prefix(2);
  if (file.empty()) return std::nullopt;
  return DiagnosticLine{number, FullPath(file, baseDir), std::string(line)};
}

std::optional<DiagnosticLine> ParseDiagnostic(std::string_view line, const std::string& baseDir,
                                              bool eiffelMode) {
  return eiffelMode ? ParseEiffelDiagnostic(line, baseDir)
                    : ParseCompilerDiagnostic(line, baseDir);
}

Severity SeverityOf(std::string_view line) {
  // Error markers are tested before warning markers, so a line carrying both counts as an error.
  if (line.starts_with("Error") || line.starts_with("Fatal") || line.find(" : error ") != std::string_view::npos ||
      line.find("undefined reference") != std::string_view::npos)
    return Severity::Error;
  if (line.starts_with("Warning") || line.find(" : warning ") != std::string_view::npos) return Severity::Warning;
  return Severity::Plain;
}

}  // namespace mirel
