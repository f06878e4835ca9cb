// The debugging interface as the debug engine drives it: events in the order the system
// gives them, breakpoints, single steps, data breakpoints, page protection and exceptions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "emu/emulator_debug_target.h"
#include "emu_test_support.h"

namespace mirel::emu {
namespace {

// Generous: a loaded machine runs the emulator slowly, and the wait ends at the event anyway.
constexpr uint32_t kWait = 60000;

// Owns one emulated debuggee started from a command line and collects its debug output text; it
// keeps the last event so that Continue answers the right process and thread.
class Session {
 public:
  // started is false when CreateProcessA refuses the program, and the target's last error says
  // why; EMU_PROGRAMS is the working directory.
  explicit Session(const std::string& commandLine) {
    DebugTargetOptions options;
    options.systemDir = EMU_SYSTEM_DIR;
    options.processor = TestProcessor();
    // Output text from the target is appended in order, and the first argument is ignored.
    options.output = [this](int, std::string_view text) { output.append(text); };
    target = MakeEmulatorDebugTarget(options);
    started = target->CreateProcessA(commandLine, EMU_PROGRAMS);
  }

  // The next event; the previous one must have been continued.
  DEBUG_EVENT Next() {
    DEBUG_EVENT e;
    EXPECT_TRUE(target->WaitForDebugEvent(e, kWait)) << "no event";
    last = e;
    // The process-creation event is kept for its main thread handle and addresses, which Context
    // and the tests use.
    if (e.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) created = e.CreateProcessInfo;
    return e;
  }

  void Continue(uint32_t status = DBG_CONTINUE) {
    EXPECT_TRUE(target->ContinueDebugEvent(last.dwProcessId, last.dwThreadId, status));
  }

  // Continues until an event of that code arrives; on the way breakpoints count as handled,
  // other exceptions are passed to the program.
  DEBUG_EVENT RunTo(uint32_t eventCode, uint32_t exceptionCode = 0) {
    // After 100 events it gives up, records a failure and returns an empty event.
    for (int i = 0; i < 100; ++i) {
      DEBUG_EVENT e = Next();
      if (e.dwDebugEventCode == eventCode &&
          (!exceptionCode || e.Exception.ExceptionRecord.ExceptionCode == exceptionCode))
        return e;
      uint32_t code = e.Exception.ExceptionRecord.ExceptionCode;
      // Breakpoints and single steps belong to the debugger and are continued as handled; any
      // other exception goes back to the program as not handled, so its own handlers or a second
      // chance come next.
      bool passOn = e.dwDebugEventCode == EXCEPTION_DEBUG_EVENT && code != EXCEPTION_BREAKPOINT &&
                    code != EXCEPTION_SINGLE_STEP;
      Continue(passOn ? DBG_EXCEPTION_NOT_HANDLED : DBG_CONTINUE);
    }
    ADD_FAILURE() << "event never came";
    return {};
  }

  // Reads the main thread's registers, with flags choosing which groups are filled in.
  CONTEXT Context(uint32_t flags = CONTEXT_ALL) {
    CONTEXT c{};
    c.ContextFlags = flags;
    EXPECT_TRUE(target->GetThreadContext(created.hThread, c));
    return c;
  }

  uint32_t U32(uint32_t address) {
    uint32_t v = 0;
    EXPECT_TRUE(target->ReadProcessMemory(address, &v, 4, nullptr));
    return v;
  }

  // Reads up to size units of 1 or 2 bytes and stops at a zero unit or a failed read; each unit is
  // cut down to a char, so wide text comes back narrow.
  std::string Text(uint32_t address, size_t size, bool wide) {
    std::string s;
    for (size_t i = 0; i < size; ++i) {
      uint16_t c = 0;
      if (!target->ReadProcessMemory(address + static_cast<uint32_t>(i * (wide ? 2 : 1)), &c,
                                     wide ? 2 : 1, nullptr) || c == 0)
        break;
      s.push_back(static_cast<char>(c));
    }
    return s;
  }

  // Runs on to the process exit event and returns its code, leaving that event uncontinued.
  uint32_t ExitCode() { return RunTo(EXIT_PROCESS_DEBUG_EVENT).ExitProcess.dwExitCode; }

  std::unique_ptr<DebugTarget> target;
  bool started = false;
  DEBUG_EVENT last{};
  CREATE_PROCESS_DEBUG_INFO created{};
  std::string output;
};

// The debuggee stopped at the int3 in its main function, with its two debug strings read.
class Debuggee : public ::testing::Test {
 protected:
  // The first debug string holds two hexadecimal addresses, counter and then tick; tick is read
  // from where the first number ended.
  void SetUp() override {
    ASSERT_TRUE(s.started);
    DEBUG_EVENT narrow = s.RunTo(OUTPUT_DEBUG_STRING_EVENT);
    std::string addresses = s.Text(narrow.DebugString.lpDebugStringData,
                                   narrow.DebugString.nDebugStringLength, false);
    size_t end = 0;
    counter = static_cast<uint32_t>(std::stoul(addresses, &end, 16));
    tick = static_cast<uint32_t>(std::stoul(addresses.substr(end), nullptr, 16));
    s.Continue();
    // The second string is wide: the four letters of wide, a newline and the terminator give a
    // length of 6.
    DEBUG_EVENT wide = s.Next();
    ASSERT_EQ(wide.dwDebugEventCode, static_cast<uint32_t>(OUTPUT_DEBUG_STRING_EVENT));
    EXPECT_EQ(wide.DebugString.fUnicode, 1);
    EXPECT_EQ(wide.DebugString.nDebugStringLength, 6);
    EXPECT_EQ(s.Text(wide.DebugString.lpDebugStringData, 10, true), "wide\n");
    s.Continue();
    // Next comes the int3 in main, whose address is kept as int3.
    DEBUG_EVENT bp = s.Next();
    ASSERT_EQ(bp.dwDebugEventCode, static_cast<uint32_t>(EXCEPTION_DEBUG_EVENT));
    ASSERT_EQ(bp.Exception.ExceptionRecord.ExceptionCode, EXCEPTION_BREAKPOINT);
    int3 = bp.Exception.ExceptionRecord.ExceptionAddress;
  }

  Session s{"debuggee.exe"};
  uint32_t counter = 0;
  uint32_t tick = 0;
  uint32_t int3 = 0;
};

TEST(DebugTarget, StartReportsProcessDllsAndTheInitialBreakpoint) {
  Session s("debuggee.exe");
  ASSERT_TRUE(s.started);
  DEBUG_EVENT e = s.Next();
  ASSERT_EQ(e.dwDebugEventCode, static_cast<uint32_t>(CREATE_PROCESS_DEBUG_EVENT));
  EXPECT_EQ(e.CreateProcessInfo.lpBaseOfImage, 0x400000u);
  EXPECT_NE(e.CreateProcessInfo.lpStartAddress, 0u);
  EXPECT_NE(e.CreateProcessInfo.nDebugInfoSize, 0u);  // COFF symbols of a -g build
  // lpImageName points to a pointer to the name, so the name is read through U32.
  std::string image = s.Text(s.U32(e.CreateProcessInfo.lpImageName), 300, false);
  EXPECT_NE(image.find("debuggee.exe"), std::string::npos) << image;
  s.Continue();
  std::string dlls;
  for (;;) {
    e = s.Next();
    if (e.dwDebugEventCode != LOAD_DLL_DEBUG_EVENT) break;
    std::string name = s.Text(s.U32(e.LoadDll.lpImageName), 300, false);
    // Only the file name after the last slash is kept.
    dlls += name.substr(name.find_last_of('/') + 1) + " ";
    // Each DLL's base holds the MZ header.
    EXPECT_EQ(s.Text(e.LoadDll.lpBaseOfDll, 2, false), "MZ");
    s.Continue();
  }
  // kernel32 comes first and then msvcrt, in load order, followed by the initial breakpoint.
  EXPECT_EQ(dlls, "kernel32.dll msvcrt.dll ");
  ASSERT_EQ(e.dwDebugEventCode, static_cast<uint32_t>(EXCEPTION_DEBUG_EVENT));
  EXPECT_EQ(e.Exception.ExceptionRecord.ExceptionCode, EXCEPTION_BREAKPOINT);
  EXPECT_EQ(e.Exception.dwFirstChance, 1u);
  s.Continue();
  // Left unchanged, the program exits with 3, and the Debuggee tests expect the same.
  EXPECT_EQ(s.ExitCode(), 3u);
}

TEST_F(Debuggee, Int3LeavesEipOnePastItAndRunsOnWhenContinued) {
  CONTEXT c = s.Context();
  // The int3 has executed, so EIP is one byte past it.
  EXPECT_EQ(c.Eip, int3 + 1);
  uint8_t byte = 0;
  ASSERT_TRUE(s.target->ReadProcessMemory(int3, &byte, 1, nullptr));
  EXPECT_EQ(byte, 0xCC);
  EXPECT_EQ(s.created.lpBaseOfImage, 0x400000u);
  s.Continue();
  // DebugBreak inside kernel32, then the program's end.
  DEBUG_EVENT e = s.Next();
  EXPECT_EQ(e.Exception.ExceptionRecord.ExceptionCode, EXCEPTION_BREAKPOINT);
  EXPECT_GT(e.Exception.ExceptionRecord.ExceptionAddress, 0x10000000u);
  s.Continue();
  EXPECT_EQ(s.ExitCode(), 3u);
}

// The debugger's own breakpoints: an int3 written over code that has run before, then the
// original byte back, EIP one back and a single step over it.
TEST_F(Debuggee, WrittenBreakpointInCodeThatRanBefore) {
  uint8_t original = 0, int3Byte = 0xCC;
  // The byte at tick is saved so it can be put back after the hit.
  ASSERT_TRUE(s.target->ReadProcessMemory(tick, &original, 1, nullptr));
  ASSERT_TRUE(s.target->WriteProcessMemory(tick, &int3Byte, 1, nullptr));
  s.Continue();
  DEBUG_EVENT hit = s.Next();
  ASSERT_EQ(hit.Exception.ExceptionRecord.ExceptionCode, EXCEPTION_BREAKPOINT);
  EXPECT_EQ(hit.Exception.ExceptionRecord.ExceptionAddress, tick);
  CONTEXT c = s.Context();
  EXPECT_EQ(c.Eip, tick + 1);
  // counter is already 2, so the code at tick ran before the byte was written.
  EXPECT_EQ(s.U32(counter), 2u);
  ASSERT_TRUE(s.target->WriteProcessMemory(tick, &original, 1, nullptr));
  // EIP goes back onto the restored instruction, and the trap flag steps over it once.
  c.Eip -= 1;
  c.EFlags |= kTrapFlag;
  ASSERT_TRUE(s.target->SetThreadContext(s.created.hThread, c));
  s.Continue();
  DEBUG_EVENT step = s.Next();
  ASSERT_EQ(step.Exception.ExceptionRecord.ExceptionCode, EXCEPTION_SINGLE_STEP);
  EXPECT_EQ(s.Context().Eip, tick + 1);  // push %ebp is one byte
  s.Continue();
  // On the way to the program's DebugBreak, RunTo continues each event.
  s.RunTo(EXCEPTION_DEBUG_EVENT, EXCEPTION_BREAKPOINT);  // DebugBreak
  s.Continue();
  EXPECT_EQ(s.ExitCode(), 3u);
}

TEST_F(Debuggee, TrapFlagStepsOneInstruction) {
  CONTEXT c = s.Context();
  // With the trap flag set at the int3 stop, the next instruction runs and then stops.
  c.EFlags |= kTrapFlag;
  ASSERT_TRUE(s.target->SetThreadContext(s.created.hThread, c));
  s.Continue();
  DEBUG_EVENT e = s.Next();
  ASSERT_EQ(e.Exception.ExceptionRecord.ExceptionCode, EXCEPTION_SINGLE_STEP);
  CONTEXT after = s.Context();
  EXPECT_EQ(after.Eip, e.Exception.ExceptionRecord.ExceptionAddress);
  // A movl with a 32-bit address and a 32-bit immediate is 10 bytes: the opcode and ModRM byte,
  // then 4 and 4.
  EXPECT_EQ(after.Eip, int3 + 1 + 10);  // movl $1, counter
  EXPECT_NE(after.Dr6 & kDr6SingleStep, 0u);
  // The target clears the trap flag after the step, as the processor does.
  EXPECT_EQ(after.EFlags & kTrapFlag, 0u);
  EXPECT_EQ(s.U32(counter), 1u);
  s.Continue();
  s.RunTo(EXCEPTION_DEBUG_EVENT, EXCEPTION_BREAKPOINT);
  s.Continue();
  EXPECT_EQ(s.ExitCode(), 3u);
}

// Host functions sit behind stubs in our DLLs; a single step into one comes back as a single
// step after it, never as a program that runs on to its end.
TEST_F(Debuggee, SingleStepsGoThroughHostFunctions) {
  int stubsStepped = 0;
  // At most 20000 steps, ending early when the process exits.
  for (int step = 0; step < 20000; ++step) {
    CONTEXT c = s.Context();
    uint8_t opcode = 0;
    // The byte at EIP before the step tells whether this step enters a stub.
    s.target->ReadProcessMemory(c.Eip, &opcode, 1, nullptr);
    bool atStub = opcode == 0xCD || opcode == 0x9A;  // int 0x80, or the native runner's far call
    // The flag is set again before each step, because each single step clears it.
    c.EFlags |= kTrapFlag;
    ASSERT_TRUE(s.target->SetThreadContext(s.created.hThread, c));
    s.Continue();
    DEBUG_EVENT e = s.Next();
    if (e.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) break;
    ASSERT_EQ(e.dwDebugEventCode, static_cast<uint32_t>(EXCEPTION_DEBUG_EVENT));
    uint32_t code = e.Exception.ExceptionRecord.ExceptionCode;
    // Every stop must be a single step or a breakpoint, and any other code is printed in
    // hexadecimal.
    ASSERT_TRUE(code == EXCEPTION_SINGLE_STEP || code == EXCEPTION_BREAKPOINT) << std::hex << code;
    if (atStub) ++stubsStepped;
  }
  EXPECT_GE(stubsStepped, 1);
}

TEST_F(Debuggee, DataBreakpointTrapsAfterEachWrite) {
  CONTEXT c{};
  c.ContextFlags = CONTEXT_DEBUG_REGISTERS;
  c.Dr0 = counter;
  c.Dr7 = 0x1 | (1u << 16) | (3u << 18);  // slot 0, local, write, 4 bytes
  ASSERT_TRUE(s.target->SetThreadContext(s.created.hThread, c));
  s.Continue();
  for (uint32_t value : {1u, 2u, 3u}) {
    // Each write of counter (1, then 2, then 3) stops after the writing instruction.
    DEBUG_EVENT e = s.RunTo(EXCEPTION_DEBUG_EVENT, EXCEPTION_SINGLE_STEP);
    CONTEXT now = s.Context();
    // Dr6 bit 0 names slot 0 as the one that hit.
    EXPECT_EQ(now.Dr6 & 0xF, 1u) << value;
    EXPECT_EQ(s.U32(counter), value);
    EXPECT_EQ(now.Eip, e.Exception.ExceptionRecord.ExceptionAddress);
    if (value == 1) {
      // The first write is the movl right after the int3.
      EXPECT_EQ(now.Eip, int3 + 1 + 10);
    }
    s.Continue();
  }
  EXPECT_EQ(s.ExitCode(), 3u);
}

TEST_F(Debuggee, ReadWriteBreakpointOnSlotOneSeesReadsToo) {
  CONTEXT c{};
  c.ContextFlags = CONTEXT_DEBUG_REGISTERS;
  c.Dr1 = counter + 2;                    // 2 bytes: the upper half of the counter
  c.Dr7 = (1u << 2) | (3u << 20) | (1u << 22);  // slot 1, local, read or write, 2 bytes
  ASSERT_TRUE(s.target->SetThreadContext(s.created.hThread, c));
  s.Continue();
  int hits = 0;
  for (;;) {
    DEBUG_EVENT e = s.Next();
    if (e.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) break;
    if (e.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_SINGLE_STEP) {
      // Dr6 bit 1 means slot 1 hit.
      EXPECT_EQ(s.Context().Dr6 & 0xF, 2u);
      ++hits;
    }
    s.Continue();
  }
  EXPECT_EQ(hits, 4);  // three writes of the counter and the read that returns it
}

TEST_F(Debuggee, ReturnIntoNoAccessCodeRaisesAccessViolation) {
  // Continues from main's int3 to the DebugBreak inside the DLL.
  s.Continue();
  DEBUG_EVENT inDll = s.Next();
  ASSERT_EQ(inDll.Exception.ExceptionRecord.ExceptionCode, EXCEPTION_BREAKPOINT);
  MEMORY_BASIC_INFORMATION info;
  // The region holding main's int3 is committed image memory of the program at 0x400000.
  ASSERT_EQ(s.target->VirtualQueryEx(int3, info), sizeof info);
  EXPECT_EQ(info.State, static_cast<uint32_t>(MEM_COMMIT));
  EXPECT_EQ(info.Type, static_cast<uint32_t>(MEM_IMAGE));
  EXPECT_EQ(info.AllocationBase, 0x400000u);
  uint32_t old = 0;
  // With that region made inaccessible, the return from the DLL into main is expected to fault.
  ASSERT_TRUE(s.target->VirtualProtectEx(info.BaseAddress, info.RegionSize, PAGE_NOACCESS, &old));
  EXPECT_EQ(old, info.Protect);
  s.Continue();
  DEBUG_EVENT av = s.Next();
  const EXCEPTION_RECORD& r = av.Exception.ExceptionRecord;
  ASSERT_EQ(r.ExceptionCode, EXCEPTION_ACCESS_VIOLATION);
  EXPECT_EQ(av.Exception.dwFirstChance, 1u);
  EXPECT_GT(r.ExceptionAddress, int3);
  EXPECT_LT(r.ExceptionAddress, info.BaseAddress + info.RegionSize);
  // An execute fault, so EIP, the exception address and the faulting data address in
  // ExceptionInformation[1] are all equal.
  EXPECT_EQ(s.Context().Eip, r.ExceptionAddress);
  EXPECT_EQ(r.ExceptionInformation[1], r.ExceptionAddress);
  // With the old protection back, continuing as handled retries the instruction, and the program
  // ends normally.
  ASSERT_TRUE(s.target->VirtualProtectEx(info.BaseAddress, info.RegionSize, old, nullptr));
  s.Continue();
  EXPECT_EQ(s.ExitCode(), 3u);
}

TEST_F(Debuggee, MemoryReadsAndWritesAreChecked) {
  uint32_t value = 0x11223344;
  size_t done = 0;
  ASSERT_TRUE(s.target->WriteProcessMemory(counter, &value, 4, &done));
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(s.U32(counter), value);
  uint8_t buffer[8];
  // A read at address 0 copies nothing and fails with ERROR_PARTIAL_COPY.
  EXPECT_FALSE(s.target->ReadProcessMemory(0, buffer, 4, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(s.target->GetLastError(), static_cast<uint32_t>(ERROR_PARTIAL_COPY));
  EXPECT_FALSE(s.target->WriteProcessMemory(0x10, buffer, 4, nullptr));
  // A read running into the unmapped end of the image stops where the pages end.
  MEMORY_BASIC_INFORMATION info;
  ASSERT_EQ(s.target->VirtualQueryEx(0x400000, info), sizeof info);
  // Walks region after region while they belong to the image at 0x400000, so end becomes the first
  // address past it.
  uint32_t end = 0x400000;
  while (s.target->VirtualQueryEx(end, info) && info.AllocationBase == 0x400000)
    end += info.RegionSize;
  std::string bytes(16, '\0');
  // Of 16 bytes read from 8 before the end, only the 8 mapped ones are copied, and the call still
  // fails.
  EXPECT_FALSE(s.target->ReadProcessMemory(end - 8, bytes.data(), 16, &done));
  EXPECT_EQ(done, 8u);
  s.Continue();
  s.RunTo(EXCEPTION_DEBUG_EVENT, EXCEPTION_BREAKPOINT);
  s.Continue();
  EXPECT_EQ(s.ExitCode(), 3u);
}

TEST_F(Debuggee, FsSelectorLeadsToTheThreadBlock) {
  CONTEXT c = s.Context(CONTEXT_SEGMENTS);
  LDT_ENTRY entry;
  ASSERT_TRUE(s.target->GetThreadSelectorEntry(s.created.hThread, c.SegFs, entry));
  // The selector's base is split over three fields: the low 16 bits, bits 16 to 23 and bits 24 to
  // 31.
  uint32_t base = entry.BaseLow | (uint32_t(entry.BaseMid) << 16) | (uint32_t(entry.BaseHi) << 24);
  EXPECT_EQ(base, s.created.lpThreadLocalBase);
  // The thread block holds its own address at 0x18, its stack base at 4 and its stack limit at 8.
  EXPECT_EQ(s.U32(base + 0x18), base);
  EXPECT_GT(s.U32(base + 4), s.U32(base + 8));  // stack base above its limit
  // A handle value the target does not know gives ERROR_INVALID_HANDLE.
  EXPECT_FALSE(s.target->GetThreadSelectorEntry(0x9999, c.SegFs, entry));
  EXPECT_EQ(s.target->GetLastError(), static_cast<uint32_t>(ERROR_INVALID_HANDLE));
  // The given 9 becomes the exit code that the exit event reports.
  ASSERT_TRUE(s.target->TerminateProcess(9));
  EXPECT_EQ(s.ExitCode(), 9u);
}

TEST(DebugTarget, ProgramThatCannotStartSaysWhy) {
  Session absent("absent.exe");
  EXPECT_FALSE(absent.started);
  EXPECT_EQ(absent.target->GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  Session notAProgram("libmy_dll.a");  // an import library, not a program
  EXPECT_FALSE(notAProgram.started);
  EXPECT_EQ(notAProgram.target->GetLastError(), static_cast<uint32_t>(ERROR_BAD_EXE_FORMAT));
}

TEST(DebugTarget, UnhandledFaultComesFirstThenSecondChance) {
  Session s("fault.exe");
  DEBUG_EVENT first = s.RunTo(EXCEPTION_DEBUG_EVENT, EXCEPTION_ACCESS_VIOLATION);
  EXPECT_EQ(first.Exception.dwFirstChance, 1u);
  EXPECT_EQ(first.Exception.ExceptionRecord.ExceptionInformation[0], 1u);  // a write
  // The write was to address 0.
  EXPECT_EQ(first.Exception.ExceptionRecord.ExceptionInformation[1], 0u);
  EXPECT_EQ(s.Context().Eip, first.Exception.ExceptionRecord.ExceptionAddress);
  // Left unhandled, the same fault comes back as a second chance at the same address.
  s.Continue(DBG_EXCEPTION_NOT_HANDLED);
  DEBUG_EVENT second = s.Next();
  ASSERT_EQ(second.dwDebugEventCode, static_cast<uint32_t>(EXCEPTION_DEBUG_EVENT));
  EXPECT_EQ(second.Exception.dwFirstChance, 0u);
  EXPECT_EQ(second.Exception.ExceptionRecord.ExceptionAddress,
            first.Exception.ExceptionRecord.ExceptionAddress);
  s.Continue(DBG_EXCEPTION_NOT_HANDLED);
  // Unhandled twice, the process ends with the exception code as its exit code.
  EXPECT_EQ(s.ExitCode(), EXCEPTION_ACCESS_VIOLATION);
}

TEST(DebugTarget, ExceptionsThatTheProgramHandlesHaveNoSecondChance) {
  Session s("seh.exe");
  DEBUG_EVENT av = s.RunTo(EXCEPTION_DEBUG_EVENT, EXCEPTION_ACCESS_VIOLATION);
  EXPECT_EQ(av.Exception.dwFirstChance, 1u);
  // Passed on, the fault goes to the program's own handler and has no second chance; what comes
  // next is an exception the program raises itself, with one parameter, 9.
  s.Continue(DBG_EXCEPTION_NOT_HANDLED);
  DEBUG_EVENT raised = s.Next();
  ASSERT_EQ(raised.dwDebugEventCode, static_cast<uint32_t>(EXCEPTION_DEBUG_EVENT));
  EXPECT_EQ(raised.Exception.ExceptionRecord.ExceptionCode, 0xE0000001u);
  EXPECT_EQ(raised.Exception.ExceptionRecord.NumberParameters, 1u);
  EXPECT_EQ(raised.Exception.ExceptionRecord.ExceptionInformation[0], 9u);
  s.Continue(DBG_EXCEPTION_NOT_HANDLED);
  EXPECT_EQ(s.ExitCode(), 0u);
  // The program's output shows both exceptions caught in order, followed by its normal end.
  EXPECT_EQ(s.output, "caught c0000005 0\ncaught e0000001 9\nvalue 42\n");
}

TEST(DebugTarget, ThreadsComeAndGoWithEvents) {
  Session s("threads.exe");
  int created = 0, exited = 0;
  for (;;) {
    DEBUG_EVENT e = s.Next();
    if (e.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) break;
    if (e.dwDebugEventCode == CREATE_THREAD_DEBUG_EVENT) {
      ++created;
      // Each new thread has its own thread block and a start address.
      EXPECT_NE(e.CreateThread.lpThreadLocalBase, s.created.lpThreadLocalBase);
      EXPECT_NE(e.CreateThread.lpStartAddress, 0u);
    }
    if (e.dwDebugEventCode == EXIT_THREAD_DEBUG_EVENT) ++exited;
    s.Continue();
  }
  EXPECT_EQ(created, 2);
  EXPECT_EQ(exited, 2);
  // The output is the program's own summary line.
  EXPECT_EQ(s.output, "total 6000 codes 1 2\n");
}

}  // namespace
}  // namespace mirel::emu
