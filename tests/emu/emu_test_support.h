#pragma once
// Running the test programs (built by the cross compiler into EMU_PROGRAMS) on a test runner.
#include <cstdint>
#include <string>

#include "emu/machine.h"

namespace mirel::emu {

struct RunOutcome {
  std::string out;
  std::string err;
  uint32_t exitCode = 0;
};

// The processor the tests run on: the native runner when MIREL_TEST_RUNNER=native (the emulator
// where the host cannot), otherwise the emulator.
ProcessorFactory TestProcessor();
// Options for a command line whose program lies in the test programs' directory.
MachineOptions TestOptions(const std::string& commandLine, bool debugged = false);
RunOutcome RunProgram(const std::string& commandLine);
// Runs to the end with both outputs captured (options.output is replaced).
RunOutcome RunToEnd(MachineOptions options);

}  // namespace mirel::emu
