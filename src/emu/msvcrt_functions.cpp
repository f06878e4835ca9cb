// msvcrt functions served by the host: heap, streams, formatted output, start-up arguments,
// exit handlers and signals.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "emu/guest_environment.h"
#include "emu/guest_format.h"
#include "emu/guest_path.h"
#include "emu/guest_scan.h"
#include "emu/msvcrt_runtime.h"

namespace mirel::emu {
namespace {

constexpr int kSigAbort = 22;
const auto kStart = std::chrono::steady_clock::now();

// Cells of the start-up block: argc, argv, environ, command line, fmode, commode, errno.
enum Cell { kArgc = 0, kArgv = 4, kEnviron = 8, kCommandLine = 12, kFmode = 16, kCommode = 20,
            // Each value is a byte offset into one heap block of seven 32-bit words, so kCellsSize
            // is 7 × 4 = 28. The fmode, commode and errno cells start at zero.
            kErrno = 24, kCellsSize = 28 };

// Builds a null-terminated pointer array, the form argv and environ take. Each string gets its own
// heap copy, then one block of (n + 1) × 4 bytes holds the pointers. For example, two items give a
// 12-byte block whose last word is 0. The result is 0 when the pointer block cannot be allocated.
uint32_t GuestArray(Machine& m, const std::vector<std::string>& items) {
  std::vector<uint32_t> pointers;
  for (const std::string& s : items) pointers.push_back(GuestString(m, s));
  pointers.push_back(0);
  uint32_t at = m.Heap().Allocate(static_cast<uint32_t>(pointers.size() * 4)).value_or(0);
  if (at) m.Write(at, pointers.data(), pointers.size() * 4);
  return at;
}

// The start-up block, made once.
uint32_t Cells(Machine& m) {
  // The block is built on first use and cached in argvBlock. Every __p_ accessor, __getmainargs
  // and ErrnoAddress therefore see the same addresses, and a guest write through one of them is
  // seen by all the others.
  RuntimeState& r = m.Runtime();
  if (r.argvBlock) return r.argvBlock;
  uint32_t cells = m.Heap().Allocate(kCellsSize).value_or(0);
  const std::vector<std::string>& env = GuestEnvironment(m);
  // The words follow the Cell order: argc, the argv array, the environ array and a copy of the
  // command line, then zeros for fmode, commode and errno.
  uint32_t words[kCellsSize / 4] = {static_cast<uint32_t>(r.argv.size()), GuestArray(m, r.argv),
                                    GuestArray(m, env),
                                    GuestString(m, m.Options().commandLine), 0, 0, 0};
  m.Write(cells, words, sizeof words);
  // The data exports __initenv and _environ of the system msvcrt.dll, when SystemExport finds
  // them, are pointed at the same environ array. Guest code reading those variables directly then
  // gets what __p__environ gives.
  for (const char* name : {"__initenv", "_environ"})
    if (uint32_t cell = m.SystemExport("msvcrt.dll", name)) m.PutU32(cell, words[2]);
  r.argvBlock = cells;
  return cells;
}

// ---- start-up and exit

void GetMainArgsFn(HostCall& c) {
  // The first three arguments are pointers that receive argc, argv and environ from the start-up
  // block. Any further arguments are not read, and the call always reports 0.
  uint32_t cells = Cells(c.m);
  c.m.PutU32(c.Arg(0), c.m.U32(cells + kArgc));
  c.m.PutU32(c.Arg(1), c.m.U32(cells + kArgv));
  c.m.PutU32(c.Arg(2), c.m.U32(cells + kEnviron));
  c.Return(0);
}

// Each accessor returns the address of its cell, not the value, so the guest reads and changes the
// shared cell in place.
void PArgcFn(HostCall& c) { c.Return(Cells(c.m) + kArgc); }
void PArgvFn(HostCall& c) { c.Return(Cells(c.m) + kArgv); }
void PEnvironFn(HostCall& c) { c.Return(Cells(c.m) + kEnviron); }
void PAcmdlnFn(HostCall& c) { c.Return(Cells(c.m) + kCommandLine); }
void PFmodeFn(HostCall& c) { c.Return(Cells(c.m) + kFmode); }
void PCommodeFn(HostCall& c) { c.Return(Cells(c.m) + kCommode); }
void ErrnoFn(HostCall& c) { c.Return(ErrnoAddress(c.m)); }
void NothingFn(HostCall& c) { c.Return(0); }

// The runtime's own locks (streams, exit handlers) are recursive and per thread.
bool TakeLock(Machine& m, uint32_t number, uint32_t thread) {
  RecursiveLock& lock = m.Runtime().crtLocks[number];
  if (lock.count && lock.owner != thread) return false;
  lock.owner = thread;
  ++lock.count;
  return true;
}

void LockFn(HostCall& c) {
  Machine& m = c.m;
  uint32_t number = c.Arg(0), thread = m.Current().id;
  // When another thread holds the lock, the caller is blocked and the closure retries TakeLock
  // until it succeeds. _lock therefore finishes only with the lock owned by the calling thread.
  if (!TakeLock(m, number, thread)) m.Block([&m, number, thread] { return TakeLock(m, number, thread); });
}

void UnlockFn(HostCall& c) {
  RecursiveLock& lock = c.m.Runtime().crtLocks[c.Arg(0)];
  // An unlock from a thread that is not the owner, or of a free lock, changes nothing. owner is
  // left set at count 0, but TakeLock looks at owner only while count is nonzero.
  if (lock.count && lock.owner == c.m.Current().id) --lock.count;
}

void AmsgExitFn(HostCall& c) {
  // The code is appended in decimal after "R60", so _amsg_exit(8) prints "runtime error R608". The
  // process then exits with status 255.
  c.m.Output(2, "\nruntime error R60" + std::to_string(c.Arg(0)) + "\n");
  c.m.ExitProcess(255);
}

void AbortFn(HostCall& c) {
  c.m.Output(2, "\nabnormal program termination\n");
  c.m.ExitProcess(3);
}

// _onexit and atexit append to the same list. _onexit returns the function it was given, while
// atexit returns 0.
void OnExitFn(HostCall& c) {
  c.m.Runtime().atExit.push_back(c.Arg(0));
  c.Return(c.Arg(0));
}

void AtExitFn(HostCall& c) {
  c.m.Runtime().atExit.push_back(c.Arg(0));
  c.Return(0);
}

// Hands the guest the most recently registered handler and removes it, so repeated calls walk the
// list in reverse order of registration. For example, after atexit(a) and atexit(b) the calls
// yield b, then a, then 0, where 0 means none remain.
void MirelNextAtExitFn(HostCall& c) {
  auto& handlers = c.m.Runtime().atExit;
  uint32_t next = 0;
  if (!handlers.empty()) {
    next = handlers.back();
    handlers.pop_back();
  }
  c.Return(next);
}

// Stores the new handler for the signal number and returns whatever was stored for that number
// before.
void SignalFn(HostCall& c) {
  auto& handlers = c.m.Runtime().signals;
  int sig = static_cast<int>(c.Arg(0));
  uint32_t old = handlers[sig];
  handlers[sig] = c.Arg(1);
  c.Return(old);
}

// The handler raise() must call (reset to the default first), 1 to ignore; the default
// action ends the program.
void MirelRaiseSignalFn(HostCall& c) {
  auto& handlers = c.m.Runtime().signals;
  int sig = static_cast<int>(c.Arg(0));
  uint32_t handler = handlers[sig];
  // Handler 0 means the default action. Only the abort signal prints the termination message, but
  // every signal with no handler ends the process with status 3.
  if (handler == 0) {
    if (sig == kSigAbort) c.m.Output(2, "\nabnormal program termination\n");
    c.m.ExitProcess(3);
    return;
  }
  // A real handler is reset to 0 before it is returned, so a second raise without a new signal()
  // call takes the default action. Handler 1 stays stored, and the guest receives 1 to mean
  // "ignore".
  if (handler != 1) handlers[sig] = 0;
  c.Return(handler);
}

// ---- heap

void MallocFn(HostCall& c) { c.Return(c.m.Heap().Allocate(c.Arg(0)).value_or(0)); }

void CallocFn(HostCall& c) {
  // The product is computed in 64 bits so count × size cannot wrap. Anything above 0x7FFFFFFF is
  // not attempted and yields 0. For example, 0x10000 × 0x10000 = 2^32 fails instead of wrapping to
  // a zero-byte block.
  uint64_t size = uint64_t(c.Arg(0)) * c.Arg(1);
  auto block = size <= 0x7FFFFFFF ? c.m.Heap().Allocate(static_cast<uint32_t>(size)) : std::nullopt;
  if (block) {
    // The whole block is zeroed by writing a host buffer of the same size.
    std::vector<uint8_t> zeros(size);
    c.m.Write(*block, zeros.data(), zeros.size());
  }
  c.Return(block.value_or(0));
}

void FreeFn(HostCall& c) { c.m.Heap().Release(c.Arg(0)); }

// A null pointer behaves like malloc, and size 0 frees the block and returns 0. Otherwise
// MoveHeapBlock does the resize, and 0 is returned when it fails.
void ReallocFn(HostCall& c) {
  uint32_t old = c.Arg(0), size = c.Arg(1);
  if (old == 0) {
    c.Return(c.m.Heap().Allocate(size).value_or(0));
    return;
  }
  if (size == 0) {
    c.m.Heap().Release(old);
    c.Return(0);
    return;
  }
  c.Return(MoveHeapBlock(c.m, old, size).value_or(0));
}

// A pointer the heap does not know as a block gives 0xFFFFFFFF, that is -1.
void MsizeFn(HostCall& c) { c.Return(c.m.Heap().SizeOf(c.Arg(0)).value_or(0xFFFFFFFF)); }

// ---- formatted output

void Print(HostCall& c, uint32_t file, uint32_t format, uint32_t args) {
  // The text is formatted even when the FILE is unknown. The result is the text length on success,
  // or -1 when the FILE is unknown or the write fails.
  GuestFile* f = FileOf(c.m, file);
  std::string text = FormatGuest(c.m, c.m.String(format), args);
  c.Return(f && WriteTo(c.m, *f, text) ? static_cast<uint32_t>(text.size()) : 0xFFFFFFFF);
}

// printf and fprintf pass the guest address of their first variadic argument. The v-forms pass the
// va_list value the guest already built.
void PrintfFn(HostCall& c) { Print(c, StandardStream(c.m, 1), c.Arg(0), c.ArgAddress(1)); }
void VprintfFn(HostCall& c) { Print(c, StandardStream(c.m, 1), c.Arg(0), c.Arg(1)); }
void FprintfFn(HostCall& c) { Print(c, c.Arg(0), c.Arg(1), c.ArgAddress(2)); }
void VfprintfFn(HostCall& c) { Print(c, c.Arg(0), c.Arg(1), c.Arg(2)); }

// Writes the text with its terminator and returns the length without it. The guest buffer size is
// not known here, so nothing bounds the write.
void Store(HostCall& c, uint32_t buffer, const std::string& text) {
  c.m.Write(buffer, text.c_str(), text.size() + 1);
  c.Return(static_cast<uint32_t>(text.size()));
}

void SprintfFn(HostCall& c) {
  Store(c, c.Arg(0), FormatGuest(c.m, c.m.String(c.Arg(1)), c.ArgAddress(2)));
}
void VsprintfFn(HostCall& c) {
  Store(c, c.Arg(0), FormatGuest(c.m, c.m.String(c.Arg(1)), c.Arg(2)));
}

// C99 snprintf: always terminated, returns the full length.
void BoundedStore(HostCall& c, uint32_t buffer, uint32_t size, const std::string& text) {
  // Size 0 writes nothing at all. Otherwise at most size − 1 bytes are written, then a zero. For
  // example, a 10-character text with size 4 stores the first three characters plus the terminator
  // and returns 10.
  if (size) {
    size_t n = std::min<size_t>(text.size(), size - 1);
    c.m.Write(buffer, text.data(), n);
    c.m.Write(buffer + static_cast<uint32_t>(n), "", 1);
  }
  c.Return(static_cast<uint32_t>(text.size()));
}

// msvcrt's _snprintf: -1 when the text does not fit, and then no terminator.
void LegacyBoundedStore(HostCall& c, uint32_t buffer, uint32_t size, const std::string& text) {
  // A text longer than size gets exactly size bytes, no terminator and -1. A text of exactly size
  // bytes also gets no terminator, since min(size + 1, size) is size, but returns its length. With
  // size 5, "hello" writes 5 bytes and returns 5, and "hi" writes 3 bytes and returns 2.
  if (text.size() > size) {
    c.m.Write(buffer, text.data(), size);
    c.Return(0xFFFFFFFF);
    return;
  }
  c.m.Write(buffer, text.c_str(), std::min<size_t>(text.size() + 1, size));
  c.Return(static_cast<uint32_t>(text.size()));
}

void SnprintfFn(HostCall& c) {
  BoundedStore(c, c.Arg(0), c.Arg(1), FormatGuest(c.m, c.m.String(c.Arg(2)), c.ArgAddress(3)));
}
void VsnprintfFn(HostCall& c) {
  BoundedStore(c, c.Arg(0), c.Arg(1), FormatGuest(c.m, c.m.String(c.Arg(2)), c.Arg(3)));
}
void LegacySnprintfFn(HostCall& c) {
  LegacyBoundedStore(c, c.Arg(0), c.Arg(1),
                     FormatGuest(c.m, c.m.String(c.Arg(2)), c.ArgAddress(3)));
}
void LegacyVsnprintfFn(HostCall& c) {
  LegacyBoundedStore(c, c.Arg(0), c.Arg(1), FormatGuest(c.m, c.m.String(c.Arg(2)), c.Arg(3)));
}

// ---- formatted input

ScanSource StreamSource(GuestFile& f) {
  // Reads go through ReadByte. An unread stores the byte in pushedBack and clears eof, so the
  // stream is not left marked as ended. The closures hold f by reference and are only used while
  // Scan runs.
  return ScanSource{[&f] { return ReadByte(f); }, [&f](int c) {
                      f.pushedBack = c;
                      f.eof = false;
                    }};
}

// An unknown FILE gives EOF (-1) without scanning. Otherwise the result is the value ScanGuest
// returns.
void Scan(HostCall& c, uint32_t file, uint32_t format, uint32_t args) {
  GuestFile* f = FileOf(c.m, file);
  if (!f) {
    c.Return(static_cast<uint32_t>(kEof));
    return;
  }
  ScanSource source = StreamSource(*f);
  c.Return(static_cast<uint32_t>(ScanGuest(c.m, c.m.String(format), args, source)));
}

void ScanfFn(HostCall& c) { Scan(c, StandardStream(c.m, 0), c.Arg(0), c.ArgAddress(1)); }
void FscanfFn(HostCall& c) { Scan(c, c.Arg(0), c.Arg(1), c.ArgAddress(2)); }

// Scans a host copy of the guest string. The reader yields each byte as unsigned, or kEof at the
// end. An unread ignores its byte and only steps the index back by one, which works only when the
// byte unread is the one just read.
void SscanfFn(HostCall& c) {
  std::string text = c.m.String(c.Arg(0));
  size_t at = 0;
  ScanSource source{[&] { return at < text.size() ? static_cast<unsigned char>(text[at++]) : kEof; },
                    [&](int) { --at; }};
  c.Return(static_cast<uint32_t>(ScanGuest(c.m, c.m.String(c.Arg(1)), c.ArgAddress(2), source)));
}

// ---- miscellany

// msvcrt knows the "C" locale only here: a query or "C" (or "", the user's, which is "C" too)
// answers "C", any other name is refused.
void SetlocaleFn(HostCall& c) {
  uint32_t category = c.Arg(0), name = c.Arg(1);
  // A null name is a query and is treated like "C". Names are read up to 256 bytes, and the empty
  // name is accepted too. Categories above 5 fail with null.
  std::string wanted = name ? c.m.String(name, 256) : "C";
  if (category > 5 || (wanted != "C" && !wanted.empty())) {
    c.Return(0);
    return;
  }
  // Every successful call answers with the same static block, rewritten with "C" each time.
  uint32_t at = StaticBlock(c.m, "setlocale", 2);
  c.m.Write(at, "C", 2);
  c.Return(at);
}

void LocaleconvFn(HostCall& c) {
  // lconv: ten text pointers then eight CHAR_MAX bytes; "." for the decimal point.
  uint32_t at = StaticBlock(c.m, "localeconv", 64);
  c.m.Write(at + 60, ".\0", 2);
  uint32_t pointers[10];
  for (uint32_t& p : pointers) p = at + 61;
  pointers[0] = at + 60;
  c.m.Write(at, pointers, sizeof pointers);
  uint8_t limits[8];
  std::memset(limits, 127, sizeof limits);
  c.m.Write(at + 40, limits, sizeof limits);
  c.Return(at);
}

void StrerrorFn(HostCall& c) {
  // Every call copies its message into the same 96-byte static block, so each call overwrites the
  // text returned by the one before. Numbers outside the table give "Unknown error".
  std::string text = MsvcrtErrorText(static_cast<int>(c.Arg(0)));
  uint32_t at = StaticBlock(c.m, "strerror", 96);
  c.m.Write(at, text.c_str(), text.size() + 1);
  c.Return(at);
}

// "text: message" for errno, or just the message when text is null or empty.
void PerrorFn(HostCall& c) {
  // The prefix is read up to 4096 bytes. The error number is read from the guest's errno cell, not
  // from the host's errno.
  std::string text = c.Arg(0) ? c.m.String(c.Arg(0), 4096) : "";
  int number = static_cast<int>(c.m.U32(ErrnoAddress(c.m)));
  c.m.Output(2, (text.empty() ? "" : text + ": ") + MsvcrtErrorText(number) + "\n");
}

void SrandFn(HostCall& c) { c.m.Runtime().randomState = c.Arg(0); }

void RandFn(HostCall& c) {
  uint32_t& state = c.m.Runtime().randomState;
  // Linear congruential step modulo 2^32; the result keeps bits 16–30, giving the range 0–32767.
  // For example, after srand(1) the state becomes 1 × 214013 + 2531011 = 2745024, and 2745024 >>
  // 16 gives 41.
  state = state * 214013u + 2531011u;
  c.Return((state >> 16) & 0x7FFF);
}

// Parses up to 512 bytes of guest text with the host's strtod. When the second argument is
// non-null, it receives the guest address of the first byte not consumed: the start address plus
// the count of bytes parsed. The double goes as 8 bytes to the third argument.
void MirelStrtodFn(HostCall& c) {
  std::string text = c.m.String(c.Arg(0), 512);
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (c.Arg(1)) c.m.PutU32(c.Arg(1), c.Arg(0) + static_cast<uint32_t>(end - text.c_str()));
  c.m.Write(c.Arg(2), &v, 8);
}

// Maps each export name, including the Mirel helpers called by the guest half of msvcrt, to its
// host handler.
const HostEntry kFunctions[] = {
    {"__getmainargs", GetMainArgsFn},
    {"__p___argc", PArgcFn},
    {"__p___argv", PArgvFn},
    {"__p__acmdln", PAcmdlnFn},
    {"__p__commode", PCommodeFn},
    {"__p__environ", PEnvironFn},
    {"__p__fmode", PFmodeFn},
    {"__set_app_type", NothingFn},
    {"__setusermatherr", NothingFn},
    {"_amsg_exit", AmsgExitFn},
    {"_errno", ErrnoFn},
    {"_lock", LockFn},
    {"_msize", MsizeFn},
    {"_onexit", OnExitFn},
    {"_snprintf", LegacySnprintfFn},
    {"_unlock", UnlockFn},
    {"_vsnprintf", LegacyVsnprintfFn},
    {"abort", AbortFn},
    {"atexit", AtExitFn},
    {"calloc", CallocFn},
    {"fprintf", FprintfFn},
    {"fscanf", FscanfFn},
    {"free", FreeFn},
    {"localeconv", LocaleconvFn},
    {"malloc", MallocFn},
    {"perror", PerrorFn},
    {"printf", PrintfFn},
    {"rand", RandFn},
    {"scanf", ScanfFn},
    {"realloc", ReallocFn},
    {"setlocale", SetlocaleFn},
    {"signal", SignalFn},
    {"snprintf", SnprintfFn},
    {"sprintf", SprintfFn},
    {"sscanf", SscanfFn},
    {"srand", SrandFn},
    {"strerror", StrerrorFn},
    {"vfprintf", VfprintfFn},
    {"vprintf", VprintfFn},
    {"vsnprintf", VsnprintfFn},
    {"vsprintf", VsprintfFn},
    {"MirelNextAtExit", MirelNextAtExitFn},
    {"MirelRaiseSignal", MirelRaiseSignalFn},
    {"MirelStrtod", MirelStrtodFn},
};

}  // namespace

std::span<const HostEntry> MsvcrtFunctions() { return kFunctions; }

// errno is the last cell of the start-up block, so the first errno access also builds the argv and
// environ arrays.
uint32_t ErrnoAddress(Machine& m) { return Cells(m) + kErrno; }

}  // namespace mirel::emu
