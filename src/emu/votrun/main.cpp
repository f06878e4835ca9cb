// votrun [--emulate] [--attachable] <program.exe> [arguments]: runs a 32-bit Windows console
// program, on the processor itself where the host allows 32-bit code, otherwise (or with
// --emulate) in the emulator. Its console output goes to our standard streams and its exit code
// becomes ours. With --attachable a debugger of the same user may attach by our process id.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "emu/command_line.h"
#include "emu/debug_server.h"
#include "emu/emulator_debug_target.h"
#include "emu/machine.h"
#include "emu/system_dir.h"
#include "native/native_processor.h"

namespace {

constexpr char kUsage[] =
    "usage: votrun [--emulate] [--attachable] <program.exe> [arguments]\n"
    "Runs a 32-bit Windows console program, on the processor itself where the host allows\n"
    "32-bit code, otherwise in the emulator; its exit code becomes votrun's.\n"
    "  --emulate     run in the emulator even where the processor could run the program\n"
    "  --attachable  a debugger of the same user may attach by votrun's process id\n"
    "  --help        this text\n"
    "  --version     votrun's version\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// --help and --version answer on the standard output; any other option before the program is
// refused (a program's name never starts with "--").
std::optional<int> AnswerOption(const std::string& option) {
  if (option == "--help" || option == "-h" || option == "-?" || option == "/?") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (option == "--version") {
    std::printf("votrun %s\n", VOTRUN_VERSION);
    return 0;
  }
  if (option.rfind("--", 0) == 0) {
    std::fprintf(stderr, "votrun: unknown option %s\nTry 'votrun --help'.\n", option.c_str());
    return 2;
  }
  return std::nullopt;
}

void ReportFatal(const char* program, const std::optional<mirel::EXCEPTION_RECORD>& fatal) {
  if (fatal)
    std::fprintf(stderr, "votrun: %s ended by exception 0x%08X at 0x%08X\n", program,
                 fatal->ExceptionCode, fatal->ExceptionAddress);
}

int RunAttachable(const mirel::emu::MachineOptions& options, const char* program) {
  using namespace mirel::emu;
  std::string error;
  auto run = AttachableRun::Start(options, error);
  if (!run) {
    std::fprintf(stderr, "votrun: %s\n", error.c_str());
    return 1;
  }
  auto server = DebugServer::Listen(*run, error);
  if (!server) std::fprintf(stderr, "votrun: no debugger can attach: %s\n", error.c_str());
  uint32_t code = run->WaitForExit();
  server.reset();
  ReportFatal(program, run->FatalException());
  return static_cast<int>(code & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mirel::emu;
  bool attachable = false, emulate = false;
  int first = 1;
  for (; first < argc; ++first) {
    std::string option = argv[first];
    if (option == "--attachable") attachable = true;
    else if (option == "--emulate") emulate = true;
    else if (auto answered = AnswerOption(option)) return *answered;
    else break;
  }
  if (argc <= first) return Usage();
  MachineOptions options;
  if (!emulate) options.processor = mirel::native::MakePreferredProcessor;
  for (int i = first; i < argc; ++i) {
    if (i > first) options.commandLine += ' ';
    options.commandLine += QuoteArgument(argv[i]);
  }
  options.systemDir = DefaultSystemDir();
  if (attachable) return RunAttachable(options, argv[first]);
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
  ReportFatal(argv[first], machine->FatalException());
  return static_cast<int>(machine->ExitCode() & 0xFF);
}
