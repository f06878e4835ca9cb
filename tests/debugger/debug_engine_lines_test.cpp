// The debug engine by source lines, on a two-file program built by our compiler system with
// CodeView information.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "debugger/debug/codeview_symbols.h"
#include "debugger/debug/debug_engine.h"
#include "emu/emulator_debug_target.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

constexpr auto kWait = std::chrono::seconds(20);

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

class LineSession {
 public:
  explicit LineSession(DebugStart start = {}) {
    emu::DebugTargetOptions options;
    options.systemDir = EMU_SYSTEM_DIR;
    options.output = [this](int, std::string_view text) {
      std::lock_guard lock(mutex);
      output.append(text);
    };
    target = emu::MakeEmulatorDebugTarget(options);
    symbols = std::make_unique<CodeViewSymbols>(host);
    DebugEngineHooks hooks;
    hooks.info = [this](const std::string& text) { Note(text); };
    hooks.error = [this](const std::string& text) { Note(text); };
    hooks.breakpointMark = [this](const std::string& file, int line, bool set) {
      Note((set ? "mark " : "unmark ") + BaseName(file) + ":" + std::to_string(line));
    };
    engine = std::make_unique<DebugEngine>(*target, *symbols, hooks);
    start.executable = "two.exe";
    start.directory = DEBUG_PROGRAMS;
    EXPECT_TRUE(engine->Start(start));
    EXPECT_TRUE(engine->WaitForStop(kWait));
  }
  ~LineSession() { engine.reset(); }

  void Note(const std::string& text) {
    std::lock_guard lock(mutex);
    notes.push_back(text);
  }
  bool HasNote(const std::string& text) {
    std::lock_guard lock(mutex);
    return std::find(notes.begin(), notes.end(), text) != notes.end();
  }

  // "shapes.c:9 Area" for the place where the debuggee stands.
  std::string Where() {
    SourcePosition p = engine->Position();
    return BaseName(p.file) + ":" + std::to_string(p.line) + " " + p.function;
  }

  // Runs a command that lets the debuggee go and waits for it to stop again.
  std::string After(void (DebugEngine::*command)()) {
    (engine.get()->*command)();
    EXPECT_TRUE(engine->WaitForStop(kWait));
    return Where();
  }

  ScriptedHost host;
  std::unique_ptr<DebugTarget> target;
  std::unique_ptr<CodeViewSymbols> symbols;
  std::unique_ptr<DebugEngine> engine;
  std::mutex mutex;
  std::vector<std::string> notes;
  std::string output;
};

TEST(DebugEngineLines, StartsAtMainAndStepsOverIntoAndOutOfCalls) {
  LineSession s;
  EXPECT_EQ(s.Where(), "main.c:7 main");
  ASSERT_EQ(s.engine->ToggleBreakpoint("SHAPES.C", 7), 7);  // base names compare without case
  EXPECT_TRUE(s.HasNote("mark shapes.c:7"));
  EXPECT_EQ(s.After(&DebugEngine::Go), "shapes.c:7 Area");
  EXPECT_EQ(s.After(&DebugEngine::StepOver), "shapes.c:9 Area");
  // Over the call of Twice: its return value is recorded.
  EXPECT_EQ(s.After(&DebugEngine::StepOver), "shapes.c:10 Area");
  auto returns = s.engine->ReturnValues();
  ASSERT_EQ(returns.size(), 1u);
  EXPECT_EQ(returns[0].eax, 4u);
  EXPECT_EQ(s.symbols->FunctionAt(returns[0].function)->name, "Twice");
  // Next time round: into the call, and out again to the caller.
  EXPECT_EQ(s.After(&DebugEngine::Go), "shapes.c:7 Area");
  EXPECT_EQ(s.After(&DebugEngine::StepOver), "shapes.c:9 Area");
  EXPECT_EQ(s.After(&DebugEngine::StepInto), "shapes.c:2 Twice");
  std::string out = s.After(&DebugEngine::StepOut);
  EXPECT_EQ(out.substr(0, 9), "shapes.c:");
  EXPECT_EQ(out.substr(out.find(' ')), " Area");
  // Breakpoint off; run to a line of the first file.
  EXPECT_EQ(s.engine->ToggleBreakpoint("shapes.c", 7), 0);
  EXPECT_TRUE(s.HasNote("unmark shapes.c:7"));
  ASSERT_TRUE(s.engine->RunToCursor("main.c", 13));
  ASSERT_TRUE(s.engine->WaitForStop(kWait));
  EXPECT_EQ(s.Where(), "main.c:13 main");
  EXPECT_FALSE(s.engine->SetNextStatement(3));
  EXPECT_TRUE(s.HasNote("Impossible to jump outside the current function"));
  // Into printf, which has no debug information: it runs whole, the step ends on the next line.
  EXPECT_EQ(s.After(&DebugEngine::StepInto), "main.c:14 main");
  {
    std::lock_guard lock(s.mutex);
    EXPECT_EQ(s.output, "total 12\n");
  }
  s.engine->Go();
  ASSERT_TRUE(s.engine->WaitForStop(kWait));
  EXPECT_EQ(s.engine->State(), DebugState::Ended);
  EXPECT_EQ(s.engine->ExitCode(), 12u);
}

TEST(DebugEngineLines, RememberedBreakpointsLandOnTheNearestLineWithCode) {
  DebugStart start;
  start.breakpoints = {{"shapes.c", 8}, {"nowhere.c", 3}};
  LineSession s(start);
  EXPECT_TRUE(s.HasNote("unmark nowhere.c:3"));
  EXPECT_TRUE(s.HasNote("unmark shapes.c:8"));
  std::string landed = s.After(&DebugEngine::Go);
  EXPECT_TRUE(landed == "shapes.c:7 Area" || landed == "shapes.c:9 Area") << landed;
  EXPECT_TRUE(s.HasNote("mark " + landed.substr(0, landed.find(' '))));
  EXPECT_EQ(s.engine->ToggleBreakpoint("nowhere.c", 3), std::nullopt);
  EXPECT_TRUE(s.HasNote("nowhere.c is not a module for this executable"));
}

TEST(DebugEngineLines, DataBreakpointOnAGlobalFiresOnItsWrite) {
  LineSession s;
  auto counter = s.symbols->SymbolAddress("counter");
  if (!counter) counter = s.symbols->SymbolAddress("_counter");
  ASSERT_TRUE(counter);
  ASSERT_TRUE(s.engine->SetDataBreakpoint(0, *counter, 1, 4, "counter"));
  // It traps after the writing instruction: at the loop's "++i", of the line of the for.
  EXPECT_EQ(s.After(&DebugEngine::Go), "main.c:9 main");
  std::lock_guard lock(s.mutex);
  EXPECT_EQ(s.notes.back().rfind("Data breakpoint 1 (at address 0x", 0), 0u);
  EXPECT_NE(s.notes.back().find("\nOld value: 0 (0x0)\nNew value: 2 (0x2)"), std::string::npos)
      << s.notes.back();
}

}  // namespace
}  // namespace mirel
