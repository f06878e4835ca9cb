// votlib: the librarian. "/OUT:<lib> objects..." makes a static library of the objects.
#include "votsys/core/process.h"
#include "votsys/core/root.h"
#include "votsys/core/text_lines.h"
#include "votsys/core/tool_main.h"

#include "platform/paths.h"

#include <cstdio>
#include <filesystem>

using namespace mirel::votsys;

namespace {

const char kUsage[] =
    "Usage: votlib /OUT:<library.lib> objects...\n"
    "Writes a new static library of the objects, replacing an older one.\n";

}  // namespace

// Collects the /OUT: library and the objects, removes any old library, and runs ar on them. On
// failure ar's lines are reported as "Error votlib" and the library is removed.
int main(int argc, char** argv) {
  std::vector<std::string> args = Arguments(argc, argv);
  if (PrintedHelp(args, kUsage)) return 0;
  std::string library;
  std::vector<std::string> objects;
  for (const auto& a : args) {
    // Case and the switch sign do not matter: "/OUT:x.lib" and "-out:x.lib" both give x.lib; a
    // second /OUT: replaces the first.
    if (mirel::ToLower(a.substr(0, 5)) == "/out:" || mirel::ToLower(a.substr(0, 5)) == "-out:") {
      library = a.substr(5);
    } else if (!a.empty() && (a[0] == '-' || a[0] == '/') && !std::filesystem::exists(a)) {
      return BadArguments("votlib", "unknown switch " + a);
    } else {
      objects.push_back(a);
    }
  }
  if (library.empty()) return BadArguments("votlib", "/OUT:<library> expected");
  if (objects.empty()) return BadArguments("votlib", "no objects");
  UsePlainMessagesInChildren();
  std::error_code error;
  // ar r adds to an existing archive, so the old library is removed first and only the given
  // objects end up in the new one.
  std::filesystem::remove(library, error);
  std::vector<std::string> command = {kAr, "rcs", library};
  command.insert(command.end(), objects.begin(), objects.end());
  RunResult run = RunProgram(command, Capture(false, true));
  if (run.exit_code != 0) {
    // When ar could not start there is no output to report, so a line is made up for it.
    std::string text = run.exit_code < 0 ? std::string("cannot start ") + kAr + "\n" : run.err;
    // ar says "i686-w64-mingw32-ar: x.obj: No such file or directory".
    for (std::string_view line : SplitLines(text)) {
      // "i686-w64-mingw32-ar: x.obj: No such file or directory" becomes "x.obj: No such file or
      // directory".
      line = WithoutProgramPrefix(line, "ar");
      if (!line.empty()) std::fprintf(stderr, "Error votlib: %.*s\n", static_cast<int>(line.size()), line.data());
    }
    std::filesystem::remove(library, error);
    // A failure to start ar gives exit code 1; otherwise ar's own code is passed on.
    return run.exit_code < 0 ? 1 : run.exit_code;
  }
  return 0;
}
