// exscan: the executable inspector. "/isdos <exe>" tells whether a program is a console
// program, by the subsystem in its PE header.
#include "votsys/core/pe_info.h"
#include "votsys/core/tool_main.h"

#include <cstdio>

using namespace mirel::votsys;

namespace {

const char kUsage[] =
    "Usage: exscan /isdos <program.exe>\n"
    "Exit code 0 and \"console\" when the program is a console program, 1 and \"windows\"\n"
    "when it is not, 2 when the file is no 32-bit Windows program or cannot be read.\n";

constexpr int kConsole = 0;
constexpr int kNotConsole = 1;
constexpr int kUnreadable = 2;

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = Arguments(argc, argv);
  if (PrintedHelp(args, kUsage)) return 0;
  if (args.size() != 2 || (args[0] != "/isdos" && args[0] != "-isdos"))
    return BadArguments("exscan", "expected /isdos and a program");
  PeInfo info;
  if (!ReadPeInfo(args[1], &info)) {
    std::fprintf(stderr, "exscan: %s is no 32-bit Windows program\n", args[1].c_str());
    return kUnreadable;
  }
  bool console = info.subsystem == kSubsystemConsole;
  std::puts(console ? "console" : "windows");
  return console ? kConsole : kNotConsole;
}
