#pragma once
// The Win32 debugging interface as the debug engine uses it: one debuggee process, its debug
// events, thread contexts, memory and pages. The emulator (emu/) implements it; the names and
// numbers are Win32's so that the engine reads like the system it drives.
#include <cstddef>
#include <cstdint>
#include <string>

namespace mirel {

// Handles and ids are distinct numbers, as on the real system.
using DebugHandle = uint32_t;

// Debug event codes (DEBUG_EVENT.dwDebugEventCode).
enum : uint32_t {
  EXCEPTION_DEBUG_EVENT = 1,
  CREATE_THREAD_DEBUG_EVENT = 2,
  CREATE_PROCESS_DEBUG_EVENT = 3,
  EXIT_THREAD_DEBUG_EVENT = 4,
  EXIT_PROCESS_DEBUG_EVENT = 5,
  LOAD_DLL_DEBUG_EVENT = 6,
  UNLOAD_DLL_DEBUG_EVENT = 7,
  OUTPUT_DEBUG_STRING_EVENT = 8,
  RIP_EVENT = 9,
};

// ContinueDebugEvent statuses.
enum : uint32_t {
  DBG_CONTINUE = 0x00010002,
  DBG_EXCEPTION_NOT_HANDLED = 0x80010001,
};

// Exception codes the emulated processor and system raise.
enum : uint32_t {
  EXCEPTION_ACCESS_VIOLATION = 0xC0000005,
  EXCEPTION_BREAKPOINT = 0x80000003,
  EXCEPTION_SINGLE_STEP = 0x80000004,
  EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094,
  EXCEPTION_INT_OVERFLOW = 0xC0000095,
  EXCEPTION_PRIV_INSTRUCTION = 0xC0000096,
  EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D,
  EXCEPTION_STACK_OVERFLOW = 0xC00000FD,
  EXCEPTION_NONCONTINUABLE = 0x1,  // ExceptionFlags bit
};

// CONTEXT.ContextFlags groups (i386).
enum : uint32_t {
  CONTEXT_i386 = 0x00010000,
  CONTEXT_CONTROL = CONTEXT_i386 | 0x01,          // Ebp Eip SegCs EFlags Esp SegSs
  CONTEXT_INTEGER = CONTEXT_i386 | 0x02,          // Edi Esi Ebx Edx Ecx Eax
  CONTEXT_SEGMENTS = CONTEXT_i386 | 0x04,         // SegDs SegEs SegFs SegGs
  CONTEXT_FLOATING_POINT = CONTEXT_i386 | 0x08,   // FloatSave
  CONTEXT_DEBUG_REGISTERS = CONTEXT_i386 | 0x10,  // Dr0-Dr3 Dr6 Dr7
  CONTEXT_FULL = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS,
  CONTEXT_ALL = CONTEXT_FULL | CONTEXT_FLOATING_POINT | CONTEXT_DEBUG_REGISTERS,
};

constexpr uint32_t kTrapFlag = 0x100;  // EFLAGS.TF
constexpr uint32_t kDr6SingleStep = 0x4000;  // Dr6.BS

// Page protections and states (VirtualProtectEx / VirtualQueryEx).
enum : uint32_t {
  PAGE_NOACCESS = 0x01,
  PAGE_READONLY = 0x02,
  PAGE_READWRITE = 0x04,
  PAGE_WRITECOPY = 0x08,
  PAGE_EXECUTE = 0x10,
  PAGE_EXECUTE_READ = 0x20,
  PAGE_EXECUTE_READWRITE = 0x40,
  PAGE_EXECUTE_WRITECOPY = 0x80,
  PAGE_GUARD = 0x100,
  MEM_COMMIT = 0x1000,
  MEM_RESERVE = 0x2000,
  MEM_FREE = 0x10000,
  MEM_PRIVATE = 0x20000,
  MEM_IMAGE = 0x1000000,
};

// Win32 error codes that GetLastError reports.
enum : uint32_t {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_ACCESS_DENIED = 5,
  ERROR_INVALID_HANDLE = 6,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_BAD_FORMAT = 11,
  ERROR_BAD_EXE_FORMAT = 193,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_NOT_SUPPORTED = 50,
  ERROR_MOD_NOT_FOUND = 126,
  ERROR_PROC_NOT_FOUND = 127,
  ERROR_SEM_TIMEOUT = 121,
  ERROR_INVALID_ADDRESS = 487,
  ERROR_PARTIAL_COPY = 299,
  ERROR_NOACCESS = 998,
};

constexpr uint32_t kSizeOfFloatSave = 112;

// The published i386 CONTEXT without the extended registers: 204 bytes, the layout a
// debuggee may also keep in its own memory.
struct CONTEXT {
  uint32_t ContextFlags;
  uint32_t Dr0, Dr1, Dr2, Dr3, Dr6, Dr7;
  uint8_t FloatSave[kSizeOfFloatSave];
  uint32_t SegGs, SegFs, SegEs, SegDs;
  uint32_t Edi, Esi, Ebx, Edx, Ecx, Eax;
  uint32_t Ebp, Eip, SegCs, EFlags, Esp, SegSs;
};
static_assert(sizeof(CONTEXT) == 204);

constexpr int kExceptionMaximumParameters = 15;

struct EXCEPTION_RECORD {
  uint32_t ExceptionCode = 0;
  uint32_t ExceptionFlags = 0;
  uint32_t ExceptionRecord = 0;  // address of a chained record in the debuggee
  uint32_t ExceptionAddress = 0;
  uint32_t NumberParameters = 0;
  uint32_t ExceptionInformation[kExceptionMaximumParameters] = {};
};
static_assert(sizeof(EXCEPTION_RECORD) == 80);

struct EXCEPTION_DEBUG_INFO {
  EXCEPTION_RECORD ExceptionRecord;
  uint32_t dwFirstChance = 0;
};

struct CREATE_THREAD_DEBUG_INFO {
  DebugHandle hThread = 0;
  uint32_t lpThreadLocalBase = 0;
  uint32_t lpStartAddress = 0;
};

struct CREATE_PROCESS_DEBUG_INFO {
  DebugHandle hFile = 0;
  DebugHandle hProcess = 0;
  DebugHandle hThread = 0;
  uint32_t lpBaseOfImage = 0;
  uint32_t dwDebugInfoFileOffset = 0;
  uint32_t nDebugInfoSize = 0;
  uint32_t lpThreadLocalBase = 0;
  uint32_t lpStartAddress = 0;
  uint32_t lpImageName = 0;  // debuggee address of a pointer to the name, or 0
  uint16_t fUnicode = 0;
};

struct EXIT_THREAD_DEBUG_INFO {
  uint32_t dwExitCode = 0;
};

struct EXIT_PROCESS_DEBUG_INFO {
  uint32_t dwExitCode = 0;
};

struct LOAD_DLL_DEBUG_INFO {
  DebugHandle hFile = 0;
  uint32_t lpBaseOfDll = 0;
  uint32_t dwDebugInfoFileOffset = 0;
  uint32_t nDebugInfoSize = 0;
  uint32_t lpImageName = 0;  // debuggee address of a pointer to the name, or 0
  uint16_t fUnicode = 0;
};

struct UNLOAD_DLL_DEBUG_INFO {
  uint32_t lpBaseOfDll = 0;
};

struct OUTPUT_DEBUG_STRING_INFO {
  uint32_t lpDebugStringData = 0;  // debuggee address
  uint16_t fUnicode = 0;
  uint16_t nDebugStringLength = 0;  // characters including the terminating zero
};

struct RIP_INFO {
  uint32_t dwError = 0;
  uint32_t dwType = 0;
};

// One DEBUG_EVENT (the union's members side by side); the member that dwDebugEventCode names is the one that is filled.
struct DEBUG_EVENT {
  uint32_t dwDebugEventCode = 0;
  uint32_t dwProcessId = 0;
  uint32_t dwThreadId = 0;
  EXCEPTION_DEBUG_INFO Exception;
  CREATE_THREAD_DEBUG_INFO CreateThread;
  CREATE_PROCESS_DEBUG_INFO CreateProcessInfo;
  EXIT_THREAD_DEBUG_INFO ExitThread;
  EXIT_PROCESS_DEBUG_INFO ExitProcess;
  LOAD_DLL_DEBUG_INFO LoadDll;
  UNLOAD_DLL_DEBUG_INFO UnloadDll;
  OUTPUT_DEBUG_STRING_INFO DebugString;
  RIP_INFO RipInfo;
};

struct MEMORY_BASIC_INFORMATION {
  uint32_t BaseAddress = 0;
  uint32_t AllocationBase = 0;
  uint32_t AllocationProtect = 0;
  uint32_t RegionSize = 0;
  uint32_t State = 0;
  uint32_t Protect = 0;
  uint32_t Type = 0;
};

// LDT_ENTRY as GetThreadSelectorEntry fills it: the base is BaseLow | BaseMid << 16 |
// BaseHi << 24.
struct LDT_ENTRY {
  uint16_t LimitLow = 0;
  uint16_t BaseLow = 0;
  uint8_t BaseMid = 0;
  uint8_t Flags1 = 0;
  uint8_t Flags2 = 0;
  uint8_t BaseHi = 0;
};
static_assert(sizeof(LDT_ENTRY) == 8);

// Everything returns true (or a count) on success; on failure GetLastError says why.
class DebugTarget {
 public:
  virtual ~DebugTarget() = default;

  // Starts a program stopped under this debugger (DEBUG_PROCESS | DEBUG_ONLY_THIS_PROCESS).
  // The first token of commandLine names the executable; directory is its start directory.
  virtual bool CreateProcessA(const std::string& commandLine, const std::string& directory) = 0;
  // Attaches to a running program by process id.
  virtual bool DebugActiveProcess(uint32_t processId) = 0;

  // Waits at most timeoutMs milliseconds for the next event (0: just looks). After an event the
  // debuggee stands still until ContinueDebugEvent.
  virtual bool WaitForDebugEvent(DEBUG_EVENT& event, uint32_t timeoutMs) = 0;
  virtual bool ContinueDebugEvent(uint32_t processId, uint32_t threadId, uint32_t status) = 0;

  // ContextFlags of context chooses the groups read or written.
  virtual bool GetThreadContext(DebugHandle thread, CONTEXT& context) = 0;
  virtual bool SetThreadContext(DebugHandle thread, const CONTEXT& context) = 0;

  // Succeed only when all bytes were transferred; bytesDone says how many were.
  virtual bool ReadProcessMemory(uint32_t address, void* buffer, size_t size,
                                 size_t* bytesDone) = 0;
  virtual bool WriteProcessMemory(uint32_t address, const void* buffer, size_t size,
                                  size_t* bytesDone) = 0;
  virtual bool VirtualProtectEx(uint32_t address, uint32_t size, uint32_t newProtect,
                                uint32_t* oldProtect) = 0;
  // Returns the size of the information filled in, 0 on failure.
  virtual size_t VirtualQueryEx(uint32_t address, MEMORY_BASIC_INFORMATION& info) = 0;

  // Both return the previous suspend count, or 0xFFFFFFFF on failure.
  virtual uint32_t SuspendThread(DebugHandle thread) = 0;
  virtual uint32_t ResumeThread(DebugHandle thread) = 0;
  virtual bool GetThreadSelectorEntry(DebugHandle thread, uint32_t selector, LDT_ENTRY& entry) = 0;

  virtual bool TerminateProcess(uint32_t exitCode) = 0;
  virtual bool CloseHandle(DebugHandle handle) = 0;
  virtual uint32_t GetLastError() const = 0;
};

}  // namespace mirel
