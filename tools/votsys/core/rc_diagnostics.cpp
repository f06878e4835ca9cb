#include "votsys/core/rc_diagnostics.h"

#include "votsys/core/text_lines.h"

#include "platform/paths.h"

namespace mirel::votsys {
namespace {

// The number of the error; the text says what went wrong.
const char* Code(std::string_view message, bool warning) {
  // Every warning gets the same code; errors are classified by their text, with RC2001 for any
  // other.
  if (warning) return "RC4000";
  if (message.find("No such file") != std::string_view::npos ||
      message.find("can't open") != std::string_view::npos)
    return "RC1015";
  if (message.find("syntax error") != std::string_view::npos) return "RC2104";
  return "RC2001";
}

std::string Line(std::string_view file, int line, std::string_view message) {
  bool warning = StartsWith(message, "warning: ");
  // E.g. "warning: x" loses its prefix and becomes "warning RC4000 : x".
  for (std::string_view kind : {"fatal error: ", "error: ", "warning: "}) {
    if (StartsWith(message, kind)) message.remove_prefix(kind.size());
  }
  // E.g. ("a.rc", 7, "syntax error") gives "<full path of a.rc>(7) : error RC2104 : syntax error".
  return AbsolutePath(file) + "(" + std::to_string(line) + ") : " +
         (warning ? "warning " : "error ") + Code(message, warning) + " : " +
         std::string(message) + "\n";
}

// The line of the script that names `file' of a message, 1 when none does.
int LineNaming(std::string_view message, std::string_view rc_text) {
  // E.g. "can't open file `a.ico'" searches the script for "\"a.ico\"", and the line is 1 plus the
  // newlines before the match.
  size_t open = message.find('`'), close = message.find('\'', open + 1);
  if (open == std::string_view::npos || close == std::string_view::npos) return 1;
  std::string quoted = "\"" + std::string(message.substr(open + 1, close - open - 1)) + "\"";
  size_t at = rc_text.find(quoted);
  if (at == std::string_view::npos) return 1;
  int line = 1;
  for (size_t i = 0; i < at; ++i) line += rc_text[i] == '\n';
  return line;
}

}  // namespace

std::string TranslateResourceMessages(std::string_view text, const std::string& rc_file,
                                      std::string_view rc_text) {
  std::string out;
  for (std::string_view line : SplitLines(text)) {
    // Lines starting with a blank, include chains and the preprocessor's closing notices are
    // dropped.
    if (line.empty() || line[0] == ' ' || StartsWith(line, "In file included from ") ||
        line == "compilation terminated." || line.find("preprocessing failed") != std::string_view::npos)
      continue;
    // "i686-w64-mingw32-windres: " before everything windres says.
    line = WithoutProgramPrefix(line, "windres");
    Located at;
    if (SplitLocation(line, &at)) {
      out += Line(at.file, at.line, at.rest);
    } else if (line.find(": In ") == std::string_view::npos) {
      out += Line(rc_file, LineNaming(line, rc_text), line);
    }
  }
  return out;
}

}  // namespace mirel::votsys
