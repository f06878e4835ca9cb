/*
 * Start-up helpers that every tool shares: collecting the arguments, answering a help request, and
 * reporting bad arguments in one format with a fixed exit code.
 */
#include "votsys/core/tool_main.h"

#include <cstdio>

namespace mirel::votsys {

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool PrintedHelp(const std::vector<std::string>& args, const char* usage) {
  // Help counts only as the sole argument, so "vot --help x.c" is left to the tool's own parsing.
  if (args.size() != 1) return false;
  const std::string& a = args[0];
  if (a != "--help" && a != "-h" && a != "-?" && a != "/?") return false;
  std::fputs(usage, stdout);
  return true;
}

int BadArguments(const char* tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", tool, message.c_str(), tool);
  return kBadArguments;
}

}  // namespace mirel::votsys
