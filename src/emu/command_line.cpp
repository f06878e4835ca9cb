/*
 * Splits a command line into arguments. The program name ends at the first blank outside quotes,
 * and its quotes are simply dropped. Later arguments follow the backslash-and-quote rules.
 * QuoteArgument inverts the split for one argument.
 */
#include "emu/command_line.h"

namespace mirel::emu {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size()) return args;
  // The program name knows no escapes: a quote simply groups.
  std::string program;
  bool quoted = false;
  for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else program.push_back(line[i]);
  }
  args.push_back(program);
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    std::string arg;
    quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      size_t slashes = 0;
      while (i < line.size() && line[i] == '\\') ++slashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(slashes / 2, '\\');
        if (slashes % 2) {
          arg.push_back('"');
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg.push_back('"');  // "" inside quotes is one quote
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        // Backslashes not followed by a quote stay as written.
        arg.append(slashes, '\\');
        if (i < line.size() && (quoted || !IsBlank(line[i]))) arg.push_back(line[i++]);
      }
    }
    args.push_back(arg);
  }
  return args;
}

std::string QuoteArgument(std::string_view arg) {
  // An argument with no blank or quote needs no quoting; an empty one becomes "" so it still
  // counts as an argument.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) return std::string(arg);
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled, and one more escapes the quote: a\"b gives "a\\\"b".
    out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
    slashes = 0;
    out.push_back(c);
  }
  out.append(2 * slashes, '\\');
  out.push_back('"');
  return out;
}

}  // namespace mirel::emu
