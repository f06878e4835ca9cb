// Programs run start to end in the emulator, without a debugger.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "emu/machine.h"
#include "emu_test_support.h"

namespace mirel::emu {
namespace {

TEST(MachineRun, HelloWorldPrintsItsArgumentsAndExitCode) {
  // The quoted words arrive as a single argument. The expected text also includes formatted
  // numbers and the atexit handler's line, followed by exit code 7.
  RunOutcome run = RunProgram("hello.exe \"two words\" x");
  EXPECT_EQ(run.out,
            "Hello, world!\narg 1: [two words]\narg 2: [x]\n 3.14|42  |ff|ok\natexit ran\n");
  EXPECT_EQ(run.err, "to stderr\n");
  EXPECT_EQ(run.exitCode, 7u);
}

TEST(MachineRun, ProgramUsesItsOwnDll) {
  RunOutcome run = RunProgram("dll_user.exe");
  EXPECT_EQ(run.out, "40 8 1\n");
  EXPECT_EQ(run.exitCode, 0u);
}

TEST(MachineRun, RuntimeConversionsStringsAndMath) {
  RunOutcome run = RunProgram("libc.exe");
  EXPECT_EQ(run.out,
            "7: -42 31 25 1.5 hello Z abc 31\n"
            "-1 0\n"
            "7: -42 31 25 1.5 hello Z abc 31\n"
            "-1 0\n"
            "[a][b][c]\n"
            "1.414214 1024.0 2.718282 2.302585 3.000000 0.785398 0.546302 1.500 -3.0\n"
            "1024.0 -8.000000 0.367879 -3.0\n"
            "copy 77\n");
}

TEST(MachineRun, OwnHandlerCatchesFaultAndRaisedException) {
  RunOutcome run = RunProgram("seh.exe");
  EXPECT_EQ(run.out, "caught c0000005 0\ncaught e0000001 9\nvalue 42\n");
  EXPECT_EQ(run.exitCode, 0u);
}

TEST(MachineRun, UnhandledFaultEndsTheProgramWithItsCode) {
  RunOutcome run = RunProgram("fault.exe");
  // With no handler of its own, the program's exit code is the exception code.
  EXPECT_EQ(run.exitCode, EXCEPTION_ACCESS_VIOLATION);
}

TEST(MachineRun, SystemCallInstructionIsAnAccessViolation) {
  EXPECT_EQ(RunProgram("syscall.exe").exitCode, EXCEPTION_ACCESS_VIOLATION);
}

TEST(MachineRun, InterruptStopsAProgramThatNeverCallsTheSystem) {
  std::string error;
  auto machine = Machine::Create(TestOptions("spin.exe"), error);
  ASSERT_TRUE(machine) << error;
  // Interrupt is called from a second thread while this thread is inside Run.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    machine->Interrupt();
  });
  DEBUG_EVENT event;
  RunResult result;
  while ((result = machine->Run(event)) == RunResult::Event) machine->Continue(DBG_CONTINUE);
  stopper.join();
  EXPECT_EQ(result, RunResult::Interrupted);
  EXPECT_FALSE(machine->Finished());
}

TEST(MachineRun, EndlessRecursionIsAStackOverflow) {
  EXPECT_EQ(RunProgram("recursion.exe").exitCode, EXCEPTION_STACK_OVERFLOW);
}

TEST(MachineRun, ThreadsShareWorkUnderACriticalSection) {
  RunOutcome run = RunProgram("threads.exe");
  EXPECT_EQ(run.out, "total 6000 codes 1 2\n");
}

TEST(MachineRun, DllWhoseBaseIsTakenIsRelocated) {
  // The directory holds the program, its DLL and a byte-identical copy named twin.dll. Loading
  // TWIN therefore asks for the preferred base that my_dll.dll already occupies.
  auto dir = std::filesystem::temp_directory_path() / "mirel_emu_twin";
  std::filesystem::create_directories(dir);
  for (const char* file : {"dll_user.exe", "my_dll.dll"})
    std::filesystem::copy_file(std::string(EMU_PROGRAMS) + "/" + file, dir / file,
                               std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(dir / "my_dll.dll", dir / "twin.dll",
                             std::filesystem::copy_options::overwrite_existing);
  MachineOptions options = TestOptions((dir / "dll_user.exe").string());
  options.directory = dir.string();
  std::string error;
  auto machine = Machine::Create(options, error);
  ASSERT_TRUE(machine) << error;
  Module* first = nullptr;
  for (auto& m : machine->Modules())
    if (m->name == "my_dll.dll") first = m.get();
  ASSERT_TRUE(first);
  Module* twin = machine->LoadLibrary("TWIN", error);
  ASSERT_TRUE(twin) << error;
  // The first copy sits at its preferred base, so the twin has to be placed elsewhere.
  EXPECT_EQ(first->base, first->image.imageBase);
  EXPECT_NE(twin->base, first->base);
  uint32_t delta = twin->base - first->base;
  ASSERT_FALSE(twin->image.relocations.empty());
  // Each relocated 32-bit word in the twin must equal the first copy's word plus the base
  // difference. For example, a base 0x10000 higher raises every such address by 0x10000.
  for (uint32_t rva : twin->image.relocations)
    EXPECT_EQ(machine->U32(twin->base + rva), machine->U32(first->base + rva) + delta) << rva;
  // ExportAddress returns an optional. The twin's export must be the first copy's export shifted
  // by the same delta.
  EXPECT_EQ(machine->ExportAddress(*twin, "Twice", 0),
            machine->ExportAddress(*first, "Twice", 0).value() + delta);
  // The machine is released before the directory holding its files is removed.
  machine.reset();
  std::filesystem::remove_all(dir);
}

TEST(MachineRun, MissingProgramOrDllIsAClearError) {
  std::string error;
  // An absent program gives a null machine and an error that names the file.
  EXPECT_EQ(Machine::Create(TestOptions("absent.exe"), error), nullptr);
  EXPECT_NE(error.find("absent.exe"), std::string::npos);

  auto dir = std::filesystem::temp_directory_path() / "mirel_emu_lonely";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(EMU_PROGRAMS) + "/dll_user.exe", dir / "dll_user.exe",
                             std::filesystem::copy_options::overwrite_existing);
  MachineOptions options = TestOptions((dir / "dll_user.exe").string());
  options.directory = dir.string();
  EXPECT_EQ(Machine::Create(options, error), nullptr);
  // With my_dll.dll missing from the program's directory, the error counts the missing imports and
  // names both the DLL and the module that needs it.
  EXPECT_EQ(error, "1 import is missing:\n  cannot find the DLL my_dll.dll (needed by dll_user.exe)");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mirel::emu
