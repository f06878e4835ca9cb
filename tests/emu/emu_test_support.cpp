/*
 * Runs a test program to its end and gathers what it prints. TestOptions picks the processor from
 * the environment and points at the test and system directories. RunToEnd installs its own output
 * callback and then drives Run until the machine reports Finished.
 */
#include "emu_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "native/native_processor.h"

namespace mirel::emu {

ProcessorFactory TestProcessor() {
  const char* runner = std::getenv("MIREL_TEST_RUNNER");
  // Only the exact value "native" selects the native factory. Unset or any other value gives an
  // empty factory.
  if (runner && std::strcmp(runner, "native") == 0) return native::MakePreferredProcessor;
  return {};
}

MachineOptions TestOptions(const std::string& commandLine, bool debugged) {
  MachineOptions options;
  options.processor = TestProcessor();
  options.commandLine = commandLine;
  options.directory = EMU_PROGRAMS;
  options.systemDir = EMU_SYSTEM_DIR;
  options.debugged = debugged;
  return options;
}

RunOutcome RunProgram(const std::string& commandLine) { return RunToEnd(TestOptions(commandLine)); }

RunOutcome RunToEnd(MachineOptions options) {
  RunOutcome outcome;
  // Descriptor 1 goes to out and every other descriptor to err. The lambda holds outcome by
  // reference, and the machine that keeps it is local to this call.
  options.output = [&](int fd, std::string_view text) {
    (fd == 1 ? outcome.out : outcome.err).append(text);
  };
  std::string error;
  auto machine = Machine::Create(options, error);
  EXPECT_TRUE(machine) << error;
  if (!machine) return outcome;
  DEBUG_EVENT event;
  // The guard stops the loop after a million Run calls, so a program that never finishes cannot
  // hang the test. The exit code is read either way. Debug events are resumed, and Idle sleeps 2
  // ms rather than spinning.
  for (int guard = 0; guard < 1000000; ++guard) {
    RunResult r = machine->Run(event);
    if (r == RunResult::Finished) break;
    if (r == RunResult::Event) machine->Continue(DBG_CONTINUE);
    if (r == RunResult::Idle) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  outcome.exitCode = machine->ExitCode();
  return outcome;
}

}  // namespace mirel::emu
