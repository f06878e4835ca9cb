// kernel32 functions served by the host.
#include <unicorn/unicorn.h>

#include <chrono>
#include <cstdlib>

#include "emu/guest_environment.h"
#include "emu/guest_path.h"
#include "emu/kernel32_objects.h"

namespace mirel::emu {
namespace {

// GetProcessHeap hands out this constant; HeapAlloc, HeapFree, HeapSize and HeapReAlloc never read
// their heap argument, so every heap handle reaches the one machine heap.
constexpr uint32_t kProcessHeap = 0x00150000;
// GetExitCodeThread reports this value, STILL_ACTIVE, for a thread that has not exited.
constexpr uint32_t kStillActive = 259;
// The offset in a thread's TEB where the 64 TLS slot words begin; slot i is at teb + kTlsSlots + 4
// * i.
constexpr uint32_t kTlsSlots = 0xE10;

// Taken once at static initialization, so GetTickCount and QueryPerformanceCounter count from
// program start.
const auto kStart = std::chrono::steady_clock::now();

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Narrow(const std::u16string& w) {
  std::string s;
  for (char16_t c : w) s.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return s;
}

void Zero(Machine& m, uint32_t address, uint32_t size) {
  std::vector<uint8_t> zeros(size);
  m.Write(address, zeros.data(), size);
}

Module* ModuleNamed(Machine& m, const std::string& name) {
  std::string wanted = Lower(name);
  // A name without a dot gets ".dll" added, so "KERNEL32" and "kernel32.dll" find the same module;
  // case is ignored.
  if (wanted.find('.') == std::string::npos) wanted += ".dll";
  for (auto& module : m.Modules())
    if (Lower(module->name) == wanted) return module.get();
  return nullptr;
}

uint32_t ModuleHandle(HostCall& c, const std::string& name) {
  if (Module* module = ModuleNamed(c.m, name)) return module->base;
  c.m.SetLastError(ERROR_MOD_NOT_FOUND);
  return 0;
}

// ---- processes and threads

void ExitProcessFn(HostCall& c) { c.m.ExitProcess(c.Arg(0)); }
void ExitThreadFn(HostCall& c) { c.m.ExitThread(c.Arg(0)); }
void TerminateProcessFn(HostCall& c) {
  // Only the current-process pseudo-handle can be ended; any other handle fails and nothing
  // happens.
  if (c.Arg(0) != kCurrentProcess) {
    c.m.SetLastError(ERROR_INVALID_HANDLE);
    c.Return(0);
    return;
  }
  c.m.ExitProcess(c.Arg(1));
}
void GetCurrentProcessFn(HostCall& c) { c.Return(kCurrentProcess); }
void GetCurrentThreadFn(HostCall& c) { c.Return(kCurrentThread); }
void GetCurrentProcessIdFn(HostCall& c) { c.Return(c.m.ProcessId()); }
void GetCurrentThreadIdFn(HostCall& c) { c.Return(c.m.Current().id); }

void CreateThreadFn(HostCall& c) {
  uint32_t stackSize = c.Arg(1), start = c.Arg(2), parameter = c.Arg(3), flags = c.Arg(4),
           idOut = c.Arg(5);
  // Flag bit 4 is CREATE_SUSPENDED; a null result is reported as ERROR_NOT_ENOUGH_MEMORY.
  Thread* t = c.m.CreateThread(start, parameter, stackSize, flags & 4);
  if (!t) {
    c.m.SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    c.Return(0);
    return;
  }
  if (idOut) c.m.PutU32(idOut, t->id);
  c.Return(t->handle);
}

void GetExitCodeThreadFn(HostCall& c) {
  Thread* t = ThreadOf(c.m, c.Arg(0));
  if (!t) {
    c.m.SetLastError(ERROR_INVALID_HANDLE);
    c.Return(0);
    return;
  }
  // A running thread reports STILL_ACTIVE, so one that exited with code 259 looks the same as one
  // still running.
  c.m.PutU32(c.Arg(1), t->exited ? t->exitCode : kStillActive);
  c.Return(1);
}

void SuspendThreadFn(HostCall& c) {
  Thread* t = ThreadOf(c.m, c.Arg(0));
  // Every host call ends the time slice, so a thread suspending itself stops at once.
  c.Return(t ? c.m.Suspend(*t) : 0xFFFFFFFF);
}

void ResumeThreadFn(HostCall& c) {
  Thread* t = ThreadOf(c.m, c.Arg(0));
  c.Return(t ? c.m.Resume(*t) : 0xFFFFFFFF);
}

void SleepFn(HostCall& c) {
  // Block gets no wake condition, only a deadline the given number of milliseconds from now.
  c.m.Block(nullptr, Clock::now() + std::chrono::milliseconds(c.Arg(0)));
}

// ---- critical sections (DebugInfo, LockCount, RecursionCount, OwningThread, ...)

bool TryEnter(Machine& m, uint32_t section, uint32_t thread) {
  // Owner 0 means free; the owning thread may enter again, and each entry raises the recursion
  // count at offset 8 by one.
  uint32_t owner = m.U32(section + 12);
  if (owner != 0 && owner != thread) return false;
  m.PutU32(section + 12, thread);
  m.PutU32(section + 8, m.U32(section + 8) + 1);
  return true;
}

void InitializeCriticalSectionFn(HostCall& c) {
  Zero(c.m, c.Arg(0), 24);
  // LockCount at offset 4 starts at -1; the remaining bytes of the 24 are zero.
  c.m.PutU32(c.Arg(0) + 4, 0xFFFFFFFF);
  c.Return(1);
}
// A section keeps no host state, so deleting it has nothing to release.
void DeleteCriticalSectionFn(HostCall&) {}

void EnterCriticalSectionFn(HostCall& c) {
  Machine& m = c.m;
  uint32_t section = c.Arg(0), thread = m.Current().id;
  // When another thread owns it, the thread blocks with the same test as its wake condition and
  // resumes only once TryEnter succeeds for it.
  if (!TryEnter(m, section, thread)) m.Block([&m, section, thread] {
    return TryEnter(m, section, thread);
  });
}

void TryEnterCriticalSectionFn(HostCall& c) {
  c.Return(TryEnter(c.m, c.Arg(0), c.m.Current().id) ? 1 : 0);
}

void LeaveCriticalSectionFn(HostCall& c) {
  uint32_t section = c.Arg(0);
  uint32_t count = c.m.U32(section + 8);
  // A call from a thread that does not own the section, or on a free one, changes nothing.
  if (count == 0 || c.m.U32(section + 12) != c.m.Current().id) return;
  c.m.PutU32(section + 8, count - 1);
  // The owner is cleared only when the last nested entry leaves: after two Enters the first Leave
  // keeps ownership and the second frees it.
  if (count == 1) c.m.PutU32(section + 12, 0);
}

// ---- modules

void GetModuleHandleAFn(HostCall& c) {
  uint32_t name = c.Arg(0);
  c.Return(name ? ModuleHandle(c, c.m.String(name, 260)) : c.m.MainModule()->base);
}

void GetModuleHandleWFn(HostCall& c) {
  uint32_t name = c.Arg(0);
  c.Return(name ? ModuleHandle(c, Narrow(c.m.WideString(name, 260))) : c.m.MainModule()->base);
}

void GetModuleFileNameAFn(HostCall& c) {
  // A null module means the main program; otherwise the argument must be a loaded module's base.
  Module* module = c.Arg(0) ? c.m.ModuleByBase(c.Arg(0)) : c.m.MainModule();
  uint32_t buffer = c.Arg(1), size = c.Arg(2);
  if (!module || size == 0) {
    c.m.SetLastError(module ? ERROR_INVALID_PARAMETER : ERROR_MOD_NOT_FOUND);
    c.Return(0);
    return;
  }
  // The path is cut to size - 1 characters and written with its NUL; the return leaves the NUL
  // out, so a 20-character path in a 10-byte buffer returns 9.
  std::string path = GuestPath(module->path).substr(0, size - 1);
  c.m.Write(buffer, path.c_str(), path.size() + 1);
  c.Return(static_cast<uint32_t>(path.size()));
}

void GetProcAddressFn(HostCall& c) {
  Module* module = c.m.ModuleByBase(c.Arg(0));
  uint32_t name = c.Arg(1);
  std::optional<uint32_t> address;
  if (module) {
    // Values below 0x10000 are ordinals, not string pointers, so they are looked up by number with
    // an empty name.
    if (name < 0x10000) address = c.m.ExportAddress(*module, "", name);
    else address = c.m.ExportAddress(*module, c.m.String(name, 512), 0);
  }
  if (!address) c.m.SetLastError(module ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND);
  c.Return(address.value_or(0));
}

void MirelLoadLibraryFn(HostCall& c) {
  uint32_t name = c.Arg(0);
  // Argument 1 selects a UTF-16 name; the error text from LoadLibrary is dropped and every failure
  // becomes ERROR_MOD_NOT_FOUND.
  std::string text = c.Arg(1) ? Narrow(c.m.WideString(name, 260)) : c.m.String(name, 260);
  std::string error;
  Module* module = c.m.LoadLibrary(text, error);
  if (!module) c.m.SetLastError(ERROR_MOD_NOT_FOUND);
  c.Return(module ? module->base : 0);
}

// Modules are never unloaded; the call only reports success.
void FreeLibraryFn(HostCall& c) { c.Return(1); }

void MirelNextInitFn(HostCall& c) {
  auto& calls = c.m.Current().initCalls;
  // Returns 0 once the current thread's queue of pending init calls is empty, so the guest can
  // call it in a loop.
  if (calls.empty()) {
    c.Return(0);
    return;
  }
  InitCall next = calls.front();
  calls.pop_front();
  // Each call pops one entry and writes function, module and reason as three words into the
  // 12-byte buffer at argument 0.
  uint32_t words[3] = {next.function, next.module, next.reason};
  c.m.Write(c.Arg(0), words, sizeof words);
  c.Return(1);
}

// ---- exceptions and debugging

void MirelContinueFn(HostCall& c) { c.m.ContinueFromGuestContext(c.Arg(0)); }
void MirelUnhandledFn(HostCall& c) { c.m.Unhandled(c.Arg(0), c.Arg(1)); }
void MirelUnhandledFilterFn(HostCall& c) { c.Return(c.m.Runtime().unhandledFilter); }

void SetUnhandledExceptionFilterFn(HostCall& c) {
  uint32_t old = c.m.Runtime().unhandledFilter;
  c.m.Runtime().unhandledFilter = c.Arg(0);
  c.Return(old);
}

void RaiseExceptionFn(HostCall& c) {
  EXCEPTION_RECORD r;
  r.ExceptionCode = c.Arg(0);
  // Only the noncontinuable bit of the flags is kept; the parameter count is capped at
  // kExceptionMaximumParameters and forced to 0 when the array pointer is null.
  r.ExceptionFlags = c.Arg(1) & EXCEPTION_NONCONTINUABLE;
  r.NumberParameters = std::min<uint32_t>(c.Arg(2), kExceptionMaximumParameters);
  uint32_t params = c.Arg(3);
  if (!params) r.NumberParameters = 0;
  for (uint32_t i = 0; i < r.NumberParameters; ++i) r.ExceptionInformation[i] = c.m.U32(params + 4 * i);
  // The program goes on, when it does, as though RaiseException had returned.
  uint32_t esp = c.m.Reg(UC_X86_REG_ESP);
  uint32_t returnAddress = c.m.U32(esp);
  r.ExceptionAddress = returnAddress;
  // The stub's ret never runs because EIP is set directly, so ESP is moved by hand past the return
  // address and the four 4-byte arguments, 20 bytes in all.
  c.m.SetReg(UC_X86_REG_ESP, esp + 4 + 16);
  c.m.SetReg(UC_X86_REG_EIP, returnAddress);
  c.m.RaiseException(r);
}

void IsDebuggerPresentFn(HostCall& c) { c.Return(c.m.Options().debugged ? 1 : 0); }

void OutputDebugStringAFn(HostCall& c) {
  uint32_t text = c.Arg(0);
  // The length passed includes the terminating NUL; at most 0xFFFE characters are read.
  c.m.OutputDebugString(text, static_cast<uint32_t>(c.m.String(text, 0xFFFE).size()) + 1, false);
}

void OutputDebugStringWFn(HostCall& c) {
  uint32_t text = c.Arg(0);
  c.m.OutputDebugString(text, static_cast<uint32_t>(c.m.WideString(text, 0xFFFE).size()) + 1,
                        true);
}

// Read directly from the word at offset 0x34 of the current thread's TEB.
void GetLastErrorFn(HostCall& c) { c.Return(c.m.U32(c.m.Current().teb + 0x34)); }
void SetLastErrorFn(HostCall& c) { c.m.SetLastError(c.Arg(0)); }

// ---- thread-local slots

void TlsAllocFn(HostCall& c) {
  uint64_t& used = c.m.Runtime().tlsSlotsUsed;
  // The 64 slots are bits of one word shared by all threads; the lowest free index is taken, and
  // 0xFFFFFFFF comes back when all 64 are in use.
  for (uint32_t i = 0; i < 64; ++i) {
    if (used & (1ull << i)) continue;
    used |= 1ull << i;
    c.Return(i);
    return;
  }
  c.Return(0xFFFFFFFF);
}

void TlsFreeFn(HostCall& c) {
  uint32_t i = c.Arg(0);
  // Any index below 64 is cleared and reported as success, whether or not it was allocated.
  if (i < 64) c.m.Runtime().tlsSlotsUsed &= ~(1ull << i);
  c.Return(i < 64);
}

void TlsGetValueFn(HostCall& c) {
  uint32_t i = c.Arg(0);
  if (i >= 64) {
    c.m.SetLastError(ERROR_INVALID_PARAMETER);
    c.Return(0);
    return;
  }
  // Success clears the last error, since a stored 0 is valid and only the last error tells it from
  // failure.
  c.m.SetLastError(0);
  c.Return(c.m.U32(c.m.Current().teb + kTlsSlots + 4 * i));
}

void TlsSetValueFn(HostCall& c) {
  uint32_t i = c.Arg(0);
  if (i >= 64) {
    c.m.SetLastError(ERROR_INVALID_PARAMETER);
    c.Return(0);
    return;
  }
  c.m.PutU32(c.m.Current().teb + kTlsSlots + 4 * i, c.Arg(1));
  c.Return(1);
}

// ---- memory

void VirtualProtectFn(HostCall& c) {
  uint32_t old = 0;
  if (!c.m.Memory().Protect(c.Arg(0), c.Arg(1), c.Arg(2), &old)) {
    c.m.SetLastError(ERROR_INVALID_ADDRESS);
    c.Return(0);
    return;
  }
  if (c.Arg(3)) c.m.PutU32(c.Arg(3), old);
  c.Return(1);
}

void VirtualQueryFn(HostCall& c) {
  MEMORY_BASIC_INFORMATION info;
  // The buffer size at argument 2 must hold a whole MEMORY_BASIC_INFORMATION; the return value is
  // the number of bytes written.
  if (c.Arg(2) < sizeof info || !c.m.Memory().Query(c.Arg(0), info)) {
    c.m.SetLastError(ERROR_INVALID_PARAMETER);
    c.Return(0);
    return;
  }
  c.m.Write(c.Arg(1), &info, sizeof info);
  c.Return(sizeof info);
}

void VirtualAllocFn(HostCall& c) {
  uint32_t address = c.Arg(0), size = c.Arg(1), protect = c.Arg(3);
  MEMORY_BASIC_INFORMATION info;
  // An address inside memory already committed is only reprotected, and the result is its page
  // start, e.g. 0x00412345 gives 0x00412000.
  if (address && c.m.Memory().Query(address, info) && info.State == MEM_COMMIT) {
    // Committing inside an allocation that exists already.
    c.Return(c.m.Memory().Protect(address, size, protect, nullptr) ? (address & ~0xFFFu) : 0);
    return;
  }
  // A new allocation's requested address is rounded down to a 64 KiB boundary, e.g. 0x00412345 to
  // 0x00410000.
  auto base = c.m.Memory().Allocate(address & ~0xFFFFu, size, protect, MEM_PRIVATE);
  if (!base) c.m.SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  c.Return(base.value_or(0));
}

void VirtualFreeFn(HostCall& c) {
  // Only MEM_RELEASE (0x8000) frees anything; other free types report success and leave memory
  // unchanged.
  bool release = c.Arg(2) & 0x8000;
  c.Return(!release || c.m.Memory().Free(c.Arg(0)) ? 1 : 0);
}

void GetProcessHeapFn(HostCall& c) { c.Return(kProcessHeap); }

void HeapAllocFn(HostCall& c) {
  uint32_t size = c.Arg(2);
  auto block = c.m.Heap().Allocate(size);
  // Flag bit 8 is HEAP_ZERO_MEMORY; the block is cleared only when allocation succeeded.
  if (block && (c.Arg(1) & 8)) Zero(c.m, *block, size);
  c.Return(block.value_or(0));
}

// Freeing a null pointer succeeds without touching the heap.
void HeapFreeFn(HostCall& c) { c.Return(c.Arg(2) == 0 || c.m.Heap().Release(c.Arg(2)) ? 1 : 0); }

void HeapSizeFn(HostCall& c) { c.Return(c.m.Heap().SizeOf(c.Arg(2)).value_or(0xFFFFFFFF)); }

void HeapReAllocFn(HostCall& c) {
  uint32_t old = c.Arg(2), size = c.Arg(3);
  auto oldSize = c.m.Heap().SizeOf(old);
  auto block = MoveHeapBlock(c.m, old, size);
  if (!block) {
    c.Return(0);
    return;
  }
  // oldSize is set whenever block is, since MoveHeapBlock fails without it; with HEAP_ZERO_MEMORY
  // only the grown tail is cleared, so 16 to 32 bytes clears 16 bytes at block + 16.
  if (size > *oldSize && (c.Arg(1) & 8)) Zero(c.m, *block + *oldSize, size - *oldSize);
  c.Return(*block);
}

// ---- process environment

void GetStartupInfoAFn(HostCall& c) {
  // STARTUPINFOA is 68 bytes: every field is zeroed and cb is set to the size.
  Zero(c.m, c.Arg(0), 68);
  c.m.PutU32(c.Arg(0), 68);
}

void GetCommandLineAFn(HostCall& c) {
  RuntimeState& r = c.m.Runtime();
  // Built on the guest heap on the first call and cached in the runtime state, so every later call
  // returns the same address.
  if (!r.commandLineA) {
    const std::string& line = c.m.Options().commandLine;
    r.commandLineA = c.m.Heap().Allocate(static_cast<uint32_t>(line.size()) + 1).value_or(0);
    c.m.Write(r.commandLineA, line.c_str(), line.size() + 1);
  }
  c.Return(r.commandLineA);
}

void GetCommandLineWFn(HostCall& c) {
  RuntimeState& r = c.m.Runtime();
  if (!r.commandLineW) {
    const std::string& line = c.m.Options().commandLine;
    // Each byte of the command line becomes one 16-bit unit, and a 0 unit is appended as the
    // terminator.
    std::vector<uint16_t> wide(line.begin(), line.end());
    wide.push_back(0);
    r.commandLineW = c.m.Heap().Allocate(static_cast<uint32_t>(wide.size() * 2)).value_or(0);
    c.m.Write(r.commandLineW, wide.data(), wide.size() * 2);
  }
  c.Return(r.commandLineW);
}

void GetEnvironmentVariableAFn(HostCall& c) {
  auto value = GuestVariable(c.m, c.m.String(c.Arg(0), 32767));
  if (!value) {
    c.m.SetLastError(203);  // ERROR_ENVVAR_NOT_FOUND
    c.Return(0);
    return;
  }
  c.Return(CopyOut(c.m, c.Arg(1), c.Arg(2), *value));
}

void SetEnvironmentVariableAFn(HostCall& c) {
  // A null value pointer is passed on as an empty string.
  SetGuestVariable(c.m, c.m.String(c.Arg(0), 32767), c.Arg(1) ? c.m.String(c.Arg(1), 32767) : "");
  c.Return(1);
}

void GetStdHandleFn(HostCall& c) {
  // Read as signed, -10, -11 and -12 are STD_INPUT_HANDLE, STD_OUTPUT_HANDLE and STD_ERROR_HANDLE;
  // anything else gets 0xFFFFFFFF.
  switch (static_cast<int32_t>(c.Arg(0))) {
    case -10: c.Return(kStdInput); break;
    case -11: c.Return(kStdOutput); break;
    case -12: c.Return(kStdError); break;
    default: c.Return(0xFFFFFFFF);
  }
}

// Under the Latin-1 rule no byte starts a two-byte character.
void IsDBCSLeadByteFn(HostCall& c) { c.Return(0); }

// Code pages are taken as Latin-1 both ways: the programs we run speak ASCII.
void MultiByteToWideCharFn(HostCall& c) {
  uint32_t source = c.Arg(2), target = c.Arg(4), targetSize = c.Arg(5);
  int32_t length = static_cast<int32_t>(c.Arg(3));
  // A negative length means a NUL-terminated string counted with its NUL, so "abc" gives 4 units;
  // otherwise exactly length bytes are read, NULs included.
  std::string text = length < 0 ? c.m.String(source) + '\0' : std::string(static_cast<size_t>(length), '\0');
  if (length >= 0) c.m.Read(source, text.data(), text.size());
  // A target size of 0 only asks for the number of units needed; nothing is written.
  if (targetSize == 0) {
    c.Return(static_cast<uint32_t>(text.size()));
    return;
  }
  if (text.size() > targetSize) {
    c.m.SetLastError(122);  // ERROR_INSUFFICIENT_BUFFER
    c.Return(0);
    return;
  }
  std::vector<uint16_t> wide(text.begin(), text.end());
  // Each unit is rebuilt from the unsigned byte, so 0xE9 becomes U+00E9 and not a sign-extended
  // value.
  for (size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<uint8_t>(text[i]);
  c.m.Write(target, wide.data(), wide.size() * 2);
  c.Return(static_cast<uint32_t>(wide.size()));
}

void WideCharToMultiByteFn(HostCall& c) {
  uint32_t source = c.Arg(2), target = c.Arg(4), targetSize = c.Arg(5);
  int32_t length = static_cast<int32_t>(c.Arg(3));
  std::u16string wide;
  if (length < 0) {
    // As above, a negative length reads up to the NUL and counts it; units above 0xFF come out as
    // '?' through Narrow.
    wide = c.m.WideString(source) + u'\0';
  } else {
    wide.resize(static_cast<size_t>(length));
    c.m.Read(source, wide.data(), wide.size() * 2);
  }
  std::string text = Narrow(wide);
  if (targetSize == 0) {
    c.Return(static_cast<uint32_t>(text.size()));
    return;
  }
  if (text.size() > targetSize) {
    c.m.SetLastError(122);
    c.Return(0);
    return;
  }
  c.m.Write(target, text.data(), text.size());
  c.Return(static_cast<uint32_t>(text.size()));
}

// ---- time

void GetTickCountFn(HostCall& c) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - kStart);
  // Milliseconds since kStart, cut to 32 bits, so the count wraps after about 49.7 days.
  c.Return(static_cast<uint32_t>(ms.count()));
}

void QueryPerformanceCounterFn(HostCall& c) {
  // Counts 100 ns ticks since kStart, which is why QueryPerformanceFrequency reports 10,000,000
  // per second.
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - kStart).count() / 100;
  uint64_t v = static_cast<uint64_t>(ticks);
  c.m.Write(c.Arg(0), &v, 8);
  c.Return(1);
}

void QueryPerformanceFrequencyFn(HostCall& c) {
  uint64_t v = 10000000;
  c.m.Write(c.Arg(0), &v, 8);
  c.Return(1);
}

void GetSystemTimeAsFileTimeFn(HostCall& c) {
  constexpr uint64_t kEpochDifference = 116444736000000000ull;  // 1601 to 1970 in 100 ns
  auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  // The wall clock's time since 1970 in 100 ns units, plus the 1601-to-1970 offset, gives a
  // FILETIME.
  uint64_t v = kEpochDifference + static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100);
  c.m.Write(c.Arg(0), &v, 8);
}

// FindHostFunction matches these names exactly, and one function may serve two names, as
// InitializeCriticalSection and IsDBCSLeadByte do.
const HostEntry kFunctions[] = {
    {"CreateThread", CreateThreadFn},
    {"DeleteCriticalSection", DeleteCriticalSectionFn},
    {"EnterCriticalSection", EnterCriticalSectionFn},
    {"ExitProcess", ExitProcessFn},
    {"ExitThread", ExitThreadFn},
    {"FreeLibrary", FreeLibraryFn},
    {"GetCommandLineA", GetCommandLineAFn},
    {"GetCommandLineW", GetCommandLineWFn},
    {"GetCurrentProcess", GetCurrentProcessFn},
    {"GetCurrentProcessId", GetCurrentProcessIdFn},
    {"GetCurrentThread", GetCurrentThreadFn},
    {"GetCurrentThreadId", GetCurrentThreadIdFn},
    {"GetEnvironmentVariableA", GetEnvironmentVariableAFn},
    {"GetExitCodeThread", GetExitCodeThreadFn},
    {"GetLastError", GetLastErrorFn},
    {"GetModuleFileNameA", GetModuleFileNameAFn},
    {"GetModuleHandleA", GetModuleHandleAFn},
    {"GetModuleHandleW", GetModuleHandleWFn},
    {"GetProcAddress", GetProcAddressFn},
    {"GetProcessHeap", GetProcessHeapFn},
    {"GetStartupInfoA", GetStartupInfoAFn},
    {"GetStdHandle", GetStdHandleFn},
    {"GetSystemTimeAsFileTime", GetSystemTimeAsFileTimeFn},
    {"GetTickCount", GetTickCountFn},
    {"HeapAlloc", HeapAllocFn},
    {"HeapFree", HeapFreeFn},
    {"HeapReAlloc", HeapReAllocFn},
    {"HeapSize", HeapSizeFn},
    {"InitializeCriticalSection", InitializeCriticalSectionFn},
    {"InitializeCriticalSectionAndSpinCount", InitializeCriticalSectionFn},
    {"IsDBCSLeadByte", IsDBCSLeadByteFn},
    {"IsDBCSLeadByteEx", IsDBCSLeadByteFn},
    {"IsDebuggerPresent", IsDebuggerPresentFn},
    {"LeaveCriticalSection", LeaveCriticalSectionFn},
    {"MultiByteToWideChar", MultiByteToWideCharFn},
    {"OutputDebugStringA", OutputDebugStringAFn},
    {"OutputDebugStringW", OutputDebugStringWFn},
    {"QueryPerformanceCounter", QueryPerformanceCounterFn},
    {"QueryPerformanceFrequency", QueryPerformanceFrequencyFn},
    {"RaiseException", RaiseExceptionFn},
    {"ResumeThread", ResumeThreadFn},
    {"SetEnvironmentVariableA", SetEnvironmentVariableAFn},
    {"SetLastError", SetLastErrorFn},
    {"SetUnhandledExceptionFilter", SetUnhandledExceptionFilterFn},
    {"Sleep", SleepFn},
    {"SuspendThread", SuspendThreadFn},
    {"TerminateProcess", TerminateProcessFn},
    {"TlsAlloc", TlsAllocFn},
    {"TlsFree", TlsFreeFn},
    {"TlsGetValue", TlsGetValueFn},
    {"TlsSetValue", TlsSetValueFn},
    {"TryEnterCriticalSection", TryEnterCriticalSectionFn},
    {"VirtualAlloc", VirtualAllocFn},
    {"VirtualFree", VirtualFreeFn},
    {"VirtualProtect", VirtualProtectFn},
    {"VirtualQuery", VirtualQueryFn},
    {"WideCharToMultiByte", WideCharToMultiByteFn},
    {"MirelContinue", MirelContinueFn},
    {"MirelLoadLibrary", MirelLoadLibraryFn},
    {"MirelNextInit", MirelNextInitFn},
    {"MirelUnhandled", MirelUnhandledFn},
    {"MirelUnhandledFilter", MirelUnhandledFilterFn},
};

}  // namespace

std::span<const HostEntry> Kernel32Functions() { return kFunctions; }

// The new block is allocated before the old one is released so the bytes can be copied between
// them; the smaller size is copied, so shrinking 100 bytes to 40 keeps the first 40.
std::optional<uint32_t> MoveHeapBlock(Machine& m, uint32_t old, uint32_t size) {
  auto oldSize = m.Heap().SizeOf(old);
  auto block = oldSize ? m.Heap().Allocate(size) : std::nullopt;
  // When old is not a live block or the heap cannot supply size bytes, nothing is freed and the
  // caller keeps the old block.
  if (!block) return std::nullopt;
  std::vector<uint8_t> bytes(std::min(*oldSize, size));
  m.Read(old, bytes.data(), bytes.size());
  m.Write(*block, bytes.data(), bytes.size());
  m.Heap().Release(old);
  return block;
}

}  // namespace mirel::emu
