// votrun <program.exe> [arguments]: runs a 32-bit Windows console program in the emulator.
// Its console output goes to our standard streams and its exit code becomes ours.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "emu/command_line.h"
#include "emu/machine.h"
#include "emu/system_dir.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: votrun <program.exe> [arguments]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mirel::emu;
  if (argc < 2) return Usage();
  MachineOptions options;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) options.commandLine += ' ';
    options.commandLine += QuoteArgument(argv[i]);
  }
  options.systemDir = DefaultSystemDir();
  std::string error;
  auto machine = Machine::Create(options, error);
  if (!machine) {
    std::fprintf(stderr, "votrun: %s\n", error.c_str());
    return 1;
  }
  mirel::DEBUG_EVENT event;
  for (;;) {
    RunResult result = machine->Run(event);
    if (result == RunResult::Finished) break;
    if (result == RunResult::Event) {
      machine->Continue(mirel::DBG_CONTINUE);
    } else if (result == RunResult::Idle) {
      auto wake = machine->NextWake();
      auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
      std::this_thread::sleep_until(wake && *wake < limit ? *wake : limit);
    }
  }
  if (auto fatal = machine->FatalException())
    std::fprintf(stderr, "votrun: %s ended by exception 0x%08X at 0x%08X\n", argv[1],
                 fatal->ExceptionCode, fatal->ExceptionAddress);
  return static_cast<int>(machine->ExitCode() & 0xFF);
}
