/*
 * Rewrites what gcc and ld wrote on their error output, line by line, into the IDE's "Kind path:
 * line  text" form. Each translator first drops context lines. It splits a located line with
 * SplitLocation, takes the kind from SplitKind and formats the result with LocatedLine. Compiler
 * lines without a location go through ToolLine or pass unchanged. Linker lines fall back to the
 * object-and-section form or a tool-labelled line. CleanLinkerText removes ld's quotes around
 * symbols; the helpers share no state.
 */
#include "votsys/core/diagnostics.h"

#include "votsys/core/text_lines.h"

#include "platform/paths.h"

namespace mirel::votsys {
namespace {

// "error: x" -> ("Error", "x"); a text without a kind is an error.
std::pair<std::string, std::string_view> SplitKind(std::string_view text) {
  // Only these four prefixes are known, and the matching prefix is cut from the message, e.g.
  // "warning: unused x" gives ("Warning", "unused x").
  static const std::pair<const char*, const char*> kinds[] = {
      {"fatal error: ", "Error"}, {"error: ", "Error"}, {"warning: ", "Warning"}, {"note: ", "Note"}};
  for (auto [prefix, word] : kinds) {
    if (StartsWith(text, prefix)) return {word, text.substr(std::string_view(prefix).size())};
  }
  return {"Error", text};
}

std::string LocatedLine(std::string_view kind, std::string_view file, int line,
                        std::string_view message) {
  // Two blanks separate line and message, e.g. ("Error", "a.c", 12, "x") gives "Error <full path
  // of a.c>: 12  x" and a newline.
  return std::string(kind) + " " + AbsolutePath(file) + ": " + std::to_string(line) + "  " +
         std::string(message) + "\n";
}

// "prog: error: text" of a tool that names no file; empty when the line is not of that form.
std::string ToolLine(std::string_view line, std::string_view tool) {
  size_t colon = line.find(": ");
  // The part before the first ": " must hold no blank, so "prog: error: x" qualifies but "some
  // text: error: x" does not.
  if (colon == std::string_view::npos || line.substr(0, colon).find(' ') != std::string_view::npos)
    return "";
  std::string_view rest = line.substr(colon + 2);
  // Only error and warning kinds count here; any other text after a program name is left for the
  // caller to copy unchanged.
  if (!StartsWith(rest, "error: ") && !StartsWith(rest, "fatal error: ") &&
      !StartsWith(rest, "warning: "))
    return "";
  auto [kind, message] = SplitKind(rest);
  return kind + " " + std::string(tool) + ": " + std::string(message) + "\n";
}

// ld quotes names as `name'; the reader wants the bare symbol at the end of the line.
std::string CleanLinkerText(std::string_view text) {
  static constexpr std::string_view undefined = "undefined reference to `";
  size_t at = text.find(undefined);
  // E.g. "undefined reference to `_imp__Foo@4'" becomes "undefined reference to Foo@4", with any
  // text before the phrase kept.
  if (at != std::string_view::npos && EndsWith(text, "'")) {
    std::string_view symbol = text.substr(at + undefined.size());
    symbol.remove_suffix(1);
    // Six is the length of "_imp__".
    if (StartsWith(symbol, "_imp__")) symbol.remove_prefix(6);
    return std::string(text.substr(0, at)) + "undefined reference to " + std::string(symbol);
  }
  // Any other text keeps its words, with each backquote turned into an ASCII apostrophe.
  std::string out(text);
  for (char& c : out) {
    if (c == '`') c = '\'';
  }
  return out;
}

}  // namespace

std::string TranslateCompilerMessages(std::string_view text, std::string_view tool) {
  std::string out;
  for (std::string_view line : SplitLines(text)) {
    // A line starting with a blank (gcc's source excerpt and caret lines) is dropped, as are
    // include chains and the closing notice.
    if (line.empty() || StartsWith(line, "In file included from ") ||
        line.find_first_not_of(' ') != 0 || line == "compilation terminated.")
      continue;
    Located at;
    if (SplitLocation(line, &at)) {
      auto [kind, message] = SplitKind(at.rest);
      out += LocatedLine(kind, at.file, at.line, message);
      continue;
    }
    // Context headings such as "In function" or "At top level" are dropped when they carry no
    // location.
    if (line.find(": In function ") != std::string_view::npos || EndsWith(line, ": At top level:") ||
        line.find(": In ") != std::string_view::npos)
      continue;
    std::string tool_line = ToolLine(line, tool);
    out += tool_line.empty() ? std::string(line) + "\n" : tool_line;
  }
  return out;
}

std::string TranslateLinkerMessages(std::string_view text, std::string_view tool) {
  std::string out;
  for (std::string_view line : SplitLines(text)) {
    // collect2's summary line adds nothing to ld's own messages.
    if (line.empty() || StartsWith(line, "collect2: ")) continue;
    // "/usr/bin/i686-w64-mingw32-ld: " in front of everything ld says.
    line = WithoutProgramPrefix(line, "ld");
    // A "in function `f':" heading only introduces the message on the next line.
    if (EndsWith(line, "':") && line.find(": in function `") != std::string_view::npos) continue;
    Located at;
    if (SplitLocation(line, &at)) {
      auto [kind, message] = SplitKind(at.rest);
      out += LocatedLine(kind, at.file, at.line, CleanLinkerText(message));
      continue;
    }
    // "x.obj:x.c:(.text+0x1c): text" from an object without line information.
    size_t section = line.find(":(");
    // The search starts at ":(" so that an earlier "): " in the line is not taken.
    size_t close = line.find("): ", section == std::string_view::npos ? 0 : section);
    if (section != std::string_view::npos && close != std::string_view::npos) {
      // The object is the text before the first colon, e.g. "x.obj:x.c:(.text+0x1c): undefined
      // reference to `f'" gives "Error <full path of x.obj>: undefined reference to f".
      std::string_view object = line.substr(0, line.find(':'));
      auto [kind, message] = SplitKind(line.substr(close + 3));
      out += kind + " " + AbsolutePath(object) + ": " + CleanLinkerText(message) + "\n";
      continue;
    }
    // Anything else is attributed to the tool, e.g. "cannot find -lfoo" gives "Error <tool>:
    // cannot find -lfoo".
    auto [kind, message] = SplitKind(line);
    out += kind + " " + std::string(tool) + ": " + CleanLinkerText(message) + "\n";
  }
  return out;
}

}  // namespace mirel::votsys
