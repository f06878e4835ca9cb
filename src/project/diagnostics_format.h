#pragma once
// The diagnostic lines the build shows, read back when the user double-clicks one: the
// compiler's ("Error <file>: <line>  <message>"), the resource compiler's
// ("<file>(<line>) : error RC2104 : <message>") and the Eiffel compiler's ("Line <n> ... (<file>)").
#include <optional>
#include <string>
#include <string_view>

namespace mirel {

struct DiagnosticLine {
  int line = 0;      // from 1
  std::string file;  // full path
  std::string text;  // "[%d]:%s" for the compiler's lines, else the whole line or its gist
};

// Each gives nothing for a line it does not accept. Relative file names are taken in baseDir.
// The compiler's format hands lines that do not start with its keywords to the resource format.
std::optional<DiagnosticLine> ParseCompilerDiagnostic(std::string_view line,
                                                      const std::string& baseDir);
std::optional<DiagnosticLine> ParseResourceDiagnostic(std::string_view line,
                                                      const std::string& baseDir);
std::optional<DiagnosticLine> ParseEiffelDiagnostic(std::string_view line,
                                                    const std::string& baseDir);
// How grave a line of the output window is, for its colour: the compiler's "Error" and
// "Warning" lines, the resource compiler's " : error " and " : warning ", the linker's
// "undefined reference"; anything else is plain.
enum class Severity { Plain, Warning, Error };
Severity SeverityOf(std::string_view line);

// The format of the build that wrote the line: Eiffel's in Eiffel mode, else the compiler's.
std::optional<DiagnosticLine> ParseDiagnostic(std::string_view line, const std::string& baseDir,
                                              bool eiffelMode);

}  // namespace mirel
