// conrun: runs a console program and keeps its window until the user presses Return. Windows
// programs run in the emulator through votrun, when the compiler root has it.
#include "votsys/core/process.h"
#include "votsys/core/root.h"
#include "votsys/core/tool_main.h"

#include <cstdio>
#include <filesystem>

using namespace mirel::votsys;

namespace {

const char kUsage[] =
    "Usage: conrun <program> [arguments...]\n"
    "Runs the console program (through votrun, the emulator of the compiler system), then\n"
    "waits for Return. The exit code is the program's.\n";

constexpr const char* kEmulator = "votrun";

// The emulator is expected at <compiler root>/bin/votrun and receives the program and its
// arguments after its own path. A missing emulator, or an exit code below zero (the emulator could
// not be started), yields exit code 1.
int RunProgramInEmulator(const std::vector<std::string>& args) {
  std::filesystem::path emulator = std::filesystem::path(CompilerRoot()) / "bin" / kEmulator;
  std::error_code error;
  if (!std::filesystem::exists(emulator, error)) {
    std::fprintf(stderr, "conrun: cannot run the Windows program %s: %s is not installed\n",
                 args[0].c_str(), emulator.c_str());
    return 1;
  }
  std::vector<std::string> command = {emulator.string()};
  command.insert(command.end(), args.begin(), args.end());
  RunResult run = RunProgram(command);
  if (run.exit_code < 0) std::fprintf(stderr, "conrun: cannot start %s\n", emulator.c_str());
  return run.exit_code < 0 ? 1 : run.exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = Arguments(argc, argv);
  if (PrintedHelp(args, kUsage)) return 0;
  // Checked before args[0] is used in RunProgramInEmulator.
  if (args.empty()) return BadArguments("conrun", "a program to run expected");
  int code = RunProgramInEmulator(args);
  // The code is printed even when the program could not be started, in which case it is 1.
  std::printf("\n%s ended with code %d. Press Return to continue.", args[0].c_str(), code);
  std::fflush(stdout);
  // Reading stops at a newline or at EOF, so a closed or redirected standard input does not hang
  // the wait.
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
  return code;
}
