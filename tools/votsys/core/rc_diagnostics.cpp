#include "votsys/core/rc_diagnostics.h"

#include "platform/paths.h"

#include <cctype>

namespace mirel::votsys {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The number of the error; the text says what went wrong.
const char* Code(std::string_view message, bool warning) {
  if (warning) return "RC4000";
  if (message.find("No such file") != std::string_view::npos ||
      message.find("can't open") != std::string_view::npos)
    return "RC1015";
  if (message.find("syntax error") != std::string_view::npos) return "RC2104";
  return "RC2001";
}

std::string Line(std::string_view file, int line, std::string_view message) {
  bool warning = StartsWith(message, "warning: ");
  for (std::string_view kind : {"fatal error: ", "error: ", "warning: "}) {
    if (StartsWith(message, kind)) message.remove_prefix(kind.size());
  }
  return AbsolutePath(file) + "(" + std::to_string(line) + ") : " +
         (warning ? "warning " : "error ") + Code(message, warning) + " : " +
         std::string(message) + "\n";
}

// "x.rc:7: text" or "x.rc:7:3: text"; false when there is no such location.
bool SplitLocation(std::string_view s, std::string_view* file, int* line, std::string_view* rest) {
  size_t colon = s.find(':');
  while (colon != std::string_view::npos) {
    size_t p = colon + 1, digits = 0;
    int number = 0;
    while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p])) && digits < 9) {
      number = number * 10 + (s[p++] - '0');
      ++digits;
    }
    if (digits > 0 && colon > 0 && p < s.size() && s[p] == ':') {
      ++p;
      while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) ++p;
      if (p < s.size() && s[p] == ':') ++p;
      while (p < s.size() && s[p] == ' ') ++p;
      *file = s.substr(0, colon);
      *line = number;
      *rest = s.substr(p);
      return true;
    }
    colon = s.find(':', colon + 1);
  }
  return false;
}

// The line of the script that names `file' of a message, 1 when none does.
int LineNaming(std::string_view message, std::string_view rc_text) {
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
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line[0] == ' ' || StartsWith(line, "In file included from ") ||
        line == "compilation terminated." || line.find("preprocessing failed") != std::string_view::npos)
      continue;
    // "i686-w64-mingw32-windres: " before everything windres says.
    size_t colon = line.find(": ");
    if (colon != std::string_view::npos && line.substr(0, colon).find("windres") != std::string_view::npos)
      line.remove_prefix(colon + 2);
    std::string_view file, rest;
    int number = 0;
    if (SplitLocation(line, &file, &number, &rest)) {
      out += Line(file, number, rest);
    } else if (line.find(": In ") == std::string_view::npos) {
      out += Line(rc_file, LineNaming(line, rc_text), line);
    }
  }
  return out;
}

}  // namespace mirel::votsys
