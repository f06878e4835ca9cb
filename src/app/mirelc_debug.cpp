// mirelc debug EXE [ARGS]: the debug engine driven from the console, for scripted checks.
// Prints every stop (file:line and function, or the address where there is no source) and,
// with --print-events, the event log at the end.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/mirelc_commands.h"
#include "debugger/debug/debug_engine.h"
#include "debugger/debug/codeview_symbols.h"
#include "emu/emulator_debug_target.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// Every wait for a stop gives up after this long. A timeout ends the stop loop.
constexpr auto kStopWait = std::chrono::seconds(60);
// Because the count is pre-incremented and compared with <, at most 9999 stops are handled.
constexpr int kMaxStops = 10000;

// Where there is no source file, the position falls back to eip as eight hex digits, for example
// 0x00401000.
std::string Where(const DebugEngine& engine) {
  SourcePosition p = engine.Position();
  if (p.file.empty()) return Format("0x%08x", engine.Context().Eip);
  std::string where = Format("%s:%d", p.file.c_str(), p.line);
  if (!p.function.empty()) where += " " + p.function;
  return where;
}

}  // namespace

int DebugCommand(Host& host, const McOptions& o) {
  if (o.args.empty()) {
    std::cerr << "usage: mirelc debug EXE [ARGS] [--break=FILE:LINE|--break=0xADDRESS]... "
                 "[--step=N] [--print-events]\n";
    return 2;
  }
  DebugStart start;
  start.executable = o.args[0];
  // The program arguments are joined with single spaces: arguments "a" and "b" give "a b".
  for (size_t i = 1; i < o.args.size(); ++i)
    start.arguments += (i > 1 ? " " : "") + o.args[i];
  std::vector<uint32_t> addresses;
  int steps = 0;
  for (const std::string& flag : o.flags) {
    if (flag.rfind("--break=", 0) == 0) {
      std::string where = flag.substr(8);
      size_t colon = where.rfind(':');
      if (where.rfind("0x", 0) == 0) {
        addresses.push_back(static_cast<uint32_t>(std::strtoul(where.c_str(), nullptr, 16)));
      } else if (colon != std::string::npos && colon > 0) {
        start.breakpoints.emplace_back(where.substr(0, colon), std::atoi(where.c_str() + colon + 1));
      } else {
        std::cerr << "mirelc debug: a breakpoint is FILE:LINE or 0xADDRESS: " << where << "\n";
        return 2;
      }
    } else if (flag.rfind("--step=", 0) == 0) {
      // A count that is not a number reads as 0, and no steps are taken.
      steps = std::atoi(flag.c_str() + 7);
    } else if (flag != "--print-events") {
      std::cerr << "mirelc debug: unknown option " << flag << "\n";
      return 2;
    }
  }

  std::cout << std::unitbuf;  // the program writes to the same terminal between our lines
  auto target = emu::MakeEmulatorDebugTarget();
  CodeViewSymbols symbols(host);
  DebugEngineHooks hooks;
  hooks.info = [](const std::string& text) { std::cout << text << "\n"; };
  hooks.error = [](const std::string& text) { std::cerr << text << "\n"; };
  hooks.status = [](const std::string& text) { std::cerr << text << "\n"; };
  hooks.exceptionDialog = [](const EXCEPTION_RECORD& r, const CONTEXT&) {
    std::cout << "Mirel debugger: Exception. "
              << Format("0x%08x at 0x%08x", r.ExceptionCode, r.ExceptionAddress) << "\n";
  };
  DebugEngine engine(*target, symbols, hooks);
  if (!engine.Start(start)) return 1;
  int stops = 0;
  bool placed = false;
  while (engine.WaitForStop(kStopWait) && engine.State() == DebugState::Stopped &&
         ++stops < kMaxStops) {
    std::cout << "stop " << Where(engine) << "\n";
    // Address breakpoints are placed at the first stop, which is not stepped from. File and line
    // breakpoints travel in start.breakpoints instead.
    if (!placed) {
      for (uint32_t a : addresses)
        if (!engine.SetBreakpointAt(a, kBreakUser)) std::cerr << Text(4531) << "\n";
      placed = true;
    } else {
      // At each later stop, up to N single steps are taken and printed. Stepping stops early if
      // the program stops answering or leaves the stopped state.
      for (int i = 0; i < steps && engine.State() == DebugState::Stopped; ++i) {
        engine.StepInto();
        if (!engine.WaitForStop(kStopWait) || engine.State() != DebugState::Stopped) break;
        std::cout << "step " << Where(engine) << "\n";
      }
    }
    // The program is resumed only if it is still stopped, since stepping may have ended it.
    if (engine.State() == DebugState::Stopped) engine.Go();
  }
  // The state is read before StopDebugging. The exit code is the low byte of the program's code,
  // so 0x102 gives 2. Any other ending gives 1.
  bool ended = engine.State() == DebugState::Ended;
  engine.StopDebugging();
  if (o.Has("--print-events"))
    for (const std::string& line : engine.Log().Lines()) std::cout << "event " << line << "\n";
  return ended ? static_cast<int>(engine.ExitCode() & 0xFF) : 1;
}

}  // namespace mirel
