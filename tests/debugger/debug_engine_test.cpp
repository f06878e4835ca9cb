// The debug engine on programs run in the emulator, debugged by addresses and instructions
// (the programs' debug information is not read here).
#include "debugger/debug/debug_engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <sstream>

#include "debugger/debug/no_debug_symbols.h"
#include "emu/emulator_debug_target.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// Each wait for a stop is bounded by this, so a debuggee that never stops fails the check instead
// of hanging the test.
constexpr auto kWait = std::chrono::seconds(20);

// Owns the emulator target, a symbol source without debug information and the engine built over
// both. Hook texts and debuggee output arrive on the engine's thread, so `notes` and `output` are
// only touched under `mutex`.
class EngineSession {
 public:
  // `input` is a file descriptor passed to the target as the debuggee's input; the default 0
  // leaves it as it was. The constructor does not wait for the first stop, so each test calls
  // WaitForStop itself.
  explicit EngineSession(const std::string& program, DebugStart start = {}, int input = 0) {
    emu::DebugTargetOptions options;
    options.systemDir = EMU_SYSTEM_DIR;
    options.input = input;
    options.output = [this](int, std::string_view text) {
      std::lock_guard lock(mutex);
      output.append(text);
    };
    target = emu::MakeEmulatorDebugTarget(options);
    DebugEngineHooks hooks;
    // The prefixes let HasNote tell which hook reported a text, for example "status: Program is
    // running".
    hooks.info = [this](const std::string& text) { Note("info: " + text); };
    hooks.error = [this](const std::string& text) { Note("error: " + text); };
    hooks.status = [this](const std::string& text) { Note("status: " + text); };
    // Only the exception code is kept, in decimal, which is the form the exception test looks for.
    hooks.exceptionDialog = [this](const EXCEPTION_RECORD& r, const CONTEXT&) {
      Note("exception " + std::to_string(r.ExceptionCode));
    };
    // The engine keeps references to `*target` and `symbols`, so both must outlive it; the
    // destructor resets the engine first for this reason.
    engine = std::make_unique<DebugEngine>(*target, symbols, hooks);
    start.executable = program;
    start.directory = EMU_PROGRAMS;
    started = engine->Start(start);
  }

  // The engine goes first: its thread reports into the members below.
  ~EngineSession() { engine.reset(); }

  void Note(const std::string& text) {
    std::lock_guard lock(mutex);
    notes.push_back(text);
  }

  // Matches by prefix, so a test can check the fixed start of a note whose tail holds addresses
  // that change from run to run.
  bool HasNote(const std::string& prefix) {
    std::lock_guard lock(mutex);
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
  }

  // Returns a copy taken under the lock, so the caller never reads the string while the output
  // hook appends to it.
  std::string Output() {
    std::lock_guard lock(mutex);
    return output;
  }

  // Whole-line match against the engine's event log, where multi-line event texts are already
  // split into separate lines.
  bool LogHas(const std::string& line) {
    auto lines = engine->Log().Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Runs on and waits for the next stop (or the end).
  void GoAndWait() {
    engine->Go();
    // Go hands over to the debugger thread: wait until it has taken the debuggee on.
    ASSERT_TRUE(engine->WaitForStop(kWait)) << "no stop";
  }

  std::unique_ptr<DebugTarget> target;
  NoDebugSymbols symbols;
  std::unique_ptr<DebugEngine> engine;
  bool started = false;
  std::mutex mutex;
  std::vector<std::string> notes;
  std::string output;
};

// The stop at the DebugBreak of stepper.exe, with the addresses it told.
struct StepperStop {
  // Both stay 0 unless a matching debug-string line is parsed.
  uint32_t global = 0;
  uint32_t twice = 0;
};

// Takes the stop at the program's start, then runs to the stop at its DebugBreak. It reads two hex
// numbers from each log line that begins with ` + "`. For example, ` + "402000 401100` gives
// `global` 0x402000 and `twice` 0x401100, and a later matching line overwrites an earlier one.
StepperStop RunToDebugBreak(EngineSession& s) {
  StepperStop stop;
  EXPECT_TRUE(s.engine->WaitForStop(kWait));
  s.GoAndWait();
  EXPECT_TRUE(s.HasNote("info: Breakpoint found in code:\n + Address 0x"));
  for (const std::string& line : s.engine->Log().Lines()) {
    if (line.rfind(" + \"", 0) != 0) continue;
    // Skips the four characters ` + "`.
    std::istringstream in(line.substr(4));
    in >> std::hex >> stop.global >> stop.twice;
  }
  EXPECT_NE(stop.global, 0u);
  return stop;
}

TEST(DebugEngine, ProgramWithoutDebugInformationStopsAtItsStartAndRunsToItsEnd) {
  EngineSession s("stepper.exe");
  ASSERT_TRUE(s.started);
  ASSERT_TRUE(s.engine->WaitForStop(kWait));
  EXPECT_EQ(s.engine->State(), DebugState::Stopped);
  uint32_t start = s.engine->Context().Eip;
  auto lines = s.engine->Log().Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("CreateProcess:\thProcess: 0x", 0), 0u);
  ASSERT_GE(lines.size(), 4u);
  // Index 3 is the fourth line of the split CreateProcess text, so Eip at the first stop must
  // equal the start address reported there.
  EXPECT_EQ(lines[3].rfind(Format(" + Start Address:0x%X\t", start), 0), 0u) << lines[3];
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("Load DLL: ", 0) == 0 && l.find("msvcrt.dll Base 0x") != std::string::npos;
  }));

  // After the DebugBreak stop, one more Go runs the program to its exit.
  RunToDebugBreak(s);
  s.GoAndWait();
  EXPECT_EQ(s.engine->State(), DebugState::Ended);
  EXPECT_EQ(s.engine->ExitCode(), 20u);
  EXPECT_TRUE(s.HasNote("info: Finished. Return code 20"));
  EXPECT_TRUE(s.LogHas(" + \"wide\"")) << "UTF-16, without its newline";
  EXPECT_TRUE(s.LogHas("Exit Process: Exit code: 20"));
  EXPECT_EQ(s.Output(), "global 20\n");
}

TEST(DebugEngine, PassCountLetsABreakpointGoByThreeTimes) {
  EngineSession s("stepper.exe");
  StepperStop stop = RunToDebugBreak(s);
  // `stop.twice` is used as a function entry: on entry, Esp points at the return address, so the
  // first 32-bit stack argument sits at Esp+4.
  BreakpointRecord* twice = s.engine->SetBreakpointAt(stop.twice, kBreakUser);
  ASSERT_NE(twice, nullptr);
  ASSERT_TRUE(s.engine->SetPassCount(twice, 3));
  s.GoAndWait();
  CONTEXT c = s.engine->Context();
  EXPECT_EQ(c.Eip, stop.twice);
  uint32_t argument = 0;
  ASSERT_TRUE(s.engine->Memory().Read(c.Esp + 4, &argument, 4));
  // Argument 3 shows that the calls counted off by the pass count ran without a stop.
  EXPECT_EQ(argument, 3u);
  // A persistent breakpoint is back after the step over it: the next call stops again.
  s.GoAndWait();
  ASSERT_TRUE(s.engine->Memory().Read(s.engine->Context().Esp + 4, &argument, 4));
  EXPECT_EQ(argument, 4u);
  s.GoAndWait();
  EXPECT_EQ(s.engine->ExitCode(), 20u);
}

// The second breakpoint at a taken address must save the real code byte, not the trap byte the
// first breakpoint already wrote there.
TEST(DebugEngine, TwoBreakpointsAtOneAddressKeepTheOriginalByte) {
  EngineSession s("stepper.exe");
  StepperStop stop = RunToDebugBreak(s);
  uint8_t original = 0;
  ASSERT_TRUE(s.engine->Memory().ReadByte(stop.twice, original));
  BreakpointRecord* first = s.engine->SetBreakpointAt(stop.twice, kBreakUser);
  BreakpointRecord* second = s.engine->SetBreakpointAt(stop.twice, kBreakTemporary);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->original, original);
  // The temporary one is reached and gone; the persistent one stays.
  s.GoAndWait();
  EXPECT_EQ(s.engine->Context().Eip, stop.twice);
  auto all = s.engine->Breakpoints();
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [&](const BreakpointRecord& r) { return r.address == stop.twice; }),
            1);
  s.GoAndWait();
  EXPECT_EQ(s.engine->Context().Eip, stop.twice);
}

TEST(DebugEngine, DataBreakpointFiresOnTheWriteAndIsDisarmed) {
  EngineSession s("stepper.exe");
  StepperStop stop = RunToDebugBreak(s);
  // Arguments are slot, address, an access value, a length in bytes and an optional expression
  // text.
  ASSERT_TRUE(s.engine->SetDataBreakpoint(0, stop.twice, 3, 1));
  ASSERT_TRUE(s.engine->SetDataBreakpoint(1, stop.global + 4, 1, 2));
  ASSERT_TRUE(s.engine->SetDataBreakpoint(2, stop.global, 1, 4, "global"));
  s.GoAndWait();
  // The first write (0 += 0) fires slot 2; slot 1 watches the two bytes behind and stays.
  EXPECT_TRUE(s.HasNote(Format("info: Data breakpoint 3 (at address 0x%x)\nfired at program position 0x",
                               stop.global)));
  EXPECT_TRUE(s.HasNote("info: Data breakpoint 3") &&
              [&] {
                std::lock_guard lock(s.mutex);
                return s.notes.back().find("\nExpression: \"global\"\n\nOld value: 0 (0x0)\nNew value: 0 (0x0)") != std::string::npos;
              }());
  // Only the slot that fired is disarmed; the other two stay armed.
  EXPECT_FALSE(s.engine->DataSlot(2).active);
  EXPECT_TRUE(s.engine->DataSlot(1).active);
  EXPECT_TRUE(s.engine->DataSlot(0).active);
  s.GoAndWait();
  EXPECT_EQ(s.engine->State(), DebugState::Ended) << "no write reaches the bytes behind";
  EXPECT_EQ(s.engine->ExitCode(), 20u);
}

// Steps one instruction at a time with no line information to guide the step.
TEST(DebugEngine, StepsByInstructionWithoutDebugInformation) {
  EngineSession s("stepper.exe");
  RunToDebugBreak(s);
  uint32_t before = s.engine->Context().Eip;
  s.engine->StepInstruction();
  ASSERT_TRUE(s.engine->WaitForStop(kWait));
  // From the system's DebugBreak back into the program, then one instruction on.
  uint32_t after = s.engine->Context().Eip;
  EXPECT_NE(after, before);
  s.engine->StepInstruction();
  ASSERT_TRUE(s.engine->WaitForStop(kWait));
  EXPECT_EQ(s.engine->State(), DebugState::Stopped);
  EXPECT_GT(s.engine->Context().Eip, after);
  // An x86 instruction is at most 15 bytes long, so a step that does not jump ends between after+1
  // and after+15.
  EXPECT_LT(s.engine->Context().Eip, after + 16);
}

TEST(DebugEngine, CommandsThatNeedAStopAreRefusedWhileTheProgramRuns) {
  // Nobody writes to the pipe, so reader.exe blocks reading its input and keeps running until it
  // is broken into.
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  EngineSession s("reader.exe", {}, pipeEnds[0]);
  ASSERT_TRUE(s.engine->WaitForStop(kWait));
  s.engine->Go();
  // The second Go comes while the debuggee runs; the check also accepts a stop in case the engine
  // had already stopped again.
  s.engine->Go();
  EXPECT_TRUE(s.HasNote("status: Program is running") || s.engine->Stopped());
  // Break while it waits for input, then stop: it ends through its exit function.
  s.engine->Break();
  ASSERT_TRUE(s.engine->WaitForStop(kWait));
  EXPECT_EQ(s.engine->State(), DebugState::Stopped);
  s.engine->StopDebugging();
  EXPECT_EQ(s.engine->State(), DebugState::Ended);
  // The exit code is printed as a signed int, the same form the log uses.
  EXPECT_TRUE(s.LogHas("Exit Process: Exit code: " + std::to_string(static_cast<int>(s.engine->ExitCode()))));
  ::close(pipeEnds[1]);
  ::close(pipeEnds[0]);
}

TEST(DebugEngine, FirstChanceAccessViolationGoesToTheProgramUnlessAllAreTrapped) {
  // seh.exe catches its own access violation either way. Only with trapAll does the engine also
  // stop on the first-chance exception and show the dialog.
  for (bool trapAll : {false, true}) {
    DebugStart start;
    start.trapAllExceptions = trapAll;
    EngineSession s("seh.exe", start);
    ASSERT_TRUE(s.engine->WaitForStop(kWait));
    // At most ten runs, one per stop the debuggee may make before it ends.
    for (int i = 0; i < 10 && s.engine->State() != DebugState::Ended; ++i) s.GoAndWait();
    EXPECT_EQ(s.engine->State(), DebugState::Ended);
    // 3221225477 is 0xC0000005 in decimal, the form the exception hook writes.
    EXPECT_EQ(s.HasNote("exception 3221225477"), trapAll);
    EXPECT_EQ(s.Output(), "caught c0000005 0\ncaught e0000001 9\nvalue 42\n");
    auto lines = s.engine->Log().Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("Exception: Access Violation at address 0x", 0) == 0 &&
             l.find(" - First Chance") != std::string::npos;
    }));
  }
}

}  // namespace
}  // namespace mirel
