// The event log's lines and the texts of the events.
#include "debugger/debug/event_log.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

TEST(EventLog, SplitsAtNewlinesAndDropsTheOldestHundredPastThreeHundred) {
  EventLog log;
  log.Append("one\n + two");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"one", " + two"}));
  for (int i = 0; i < 299; ++i) log.Append("line " + std::to_string(i));
  std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 201u);
  EXPECT_EQ(lines.front(), "line 98");
  EXPECT_EQ(lines.back(), "line 298");
}

TEST(EventLog, ExceptionNames) {
  EXPECT_EQ(ExceptionName(0xC0000005), "Access Violation");
  EXPECT_EQ(ExceptionName(0xC00000FD), "Stack overflow");
  // A code with no name is shown as a signed 32-bit number: 0xE0000001 minus 2^32 is -536870911.
  EXPECT_EQ(ExceptionName(0xE0000001), "Unknown (code -536870911)");
}

TEST(EventLog, TextOfEachEvent) {
  DEBUG_EVENT e;
  EventDetails d;
  e.dwDebugEventCode = EXCEPTION_DEBUG_EVENT;
  e.Exception.ExceptionRecord.ExceptionCode = 0xC0000094;
  e.Exception.ExceptionRecord.ExceptionAddress = 0x401234;
  e.Exception.dwFirstChance = 0;
  EXPECT_EQ(EventText(e, d), "Exception: Divide By Zero at address 0x401234 - Second Chance");
  e.Exception.ExceptionRecord.ExceptionCode = EXCEPTION_BREAKPOINT;
  // A breakpoint exception gives no text at all, unlike the divide-by-zero exception above it.
  EXPECT_EQ(EventText(e, d), "");

  e.dwDebugEventCode = CREATE_PROCESS_DEBUG_EVENT;
  e.CreateProcessInfo = {8, 0x40, 0x44, 0x400000, 1024, 77, 0x7FFDE000, 0x401000, 0x7FFD0000, 0};
  EXPECT_EQ(EventText(e, d),
            "CreateProcess:\thProcess: 0x40\thThread: 0x44\n + Base of image:0x400000\tDebug "
            "info file offset: 1024\n + Debug info size: 77\tThread local base:0x7FFDE000\n + "
            "Start Address:0x401000\tImage name:0x7FFD0000\tfUnicode: 0");
  // For a process after the first, the CreateProcess text shrinks to one short line.
  d.laterProcess = true;
  EXPECT_EQ(EventText(e, d), "Create Process. hProcess 0x40");

  struct Case {
    uint32_t code;
    std::string text;
  } cases[] = {
      {CREATE_THREAD_DEBUG_EVENT, "Creating thread: hThread: 0x4C,\tLocal base: 0x7FFDD000, start at 0x401500"},
      {EXIT_THREAD_DEBUG_EVENT, "Thread 0x3b0 finished with code 7"},
      {EXIT_PROCESS_DEBUG_EVENT, "Exit Process: Exit code: 3"},
      {LOAD_DLL_DEBUG_EVENT, "Load DLL: kernel32.dll Base 0x7b000000\n + Loaded symbols for dll: 2 modules"},
      {UNLOAD_DLL_DEBUG_EVENT, "Unload DLL: base 0x7b000000"},
      {OUTPUT_DEBUG_STRING_EVENT, "Output Debug String: \n + \"hello\""},
      {RIP_EVENT, "RIP\n + dwError: 5\n + dwType: 1"},
      {42, "Debug Event:Unknown [0x2a]"},
  };
  // Each event's fields are set once before the loop, and the loop only changes the event code.
  // Thread ids are printed in lowercase hex and thread handles in uppercase.
  e.dwThreadId = 0x3B0;
  e.CreateThread = {0x4C, 0x7FFDD000, 0x401500};
  e.ExitThread.dwExitCode = 7;
  e.ExitProcess.dwExitCode = 3;
  e.LoadDll.lpBaseOfDll = 0x7B000000;
  e.UnloadDll.lpBaseOfDll = 0x7B000000;
  e.RipInfo = {5, 1};
  // The details supply the DLL name, the module count of the loaded symbols and the debug string
  // text.
  d = {false, "kernel32.dll", 2, "hello"};
  for (const Case& c : cases) {
    e.dwDebugEventCode = c.code;
    EXPECT_EQ(EventText(e, d), c.text) << c.code;
  }
}

}  // namespace
}  // namespace mirel
