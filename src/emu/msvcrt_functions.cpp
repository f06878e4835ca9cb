// msvcrt functions served by the host: heap, streams, formatted output, start-up arguments,
// exit handlers and signals.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "emu/guest_format.h"
#include "emu/guest_input.h"
#include "emu/guest_scan.h"
#include "emu/host_functions.h"

extern char** environ;

namespace mirel::emu {
namespace {

constexpr uint32_t kFileSize = 32;  // msvcrt's FILE
constexpr int kEof = -1;
constexpr int kSigAbort = 22;
const auto kStart = std::chrono::steady_clock::now();

// Cells of the start-up block: argc, argv, environ, command line, fmode, commode, errno.
enum Cell { kArgc = 0, kArgv = 4, kEnviron = 8, kCommandLine = 12, kFmode = 16, kCommode = 20,
            kErrno = 24, kCellsSize = 28 };

uint32_t GuestString(Machine& m, const std::string& s) {
  uint32_t at = m.Heap().Allocate(static_cast<uint32_t>(s.size()) + 1).value_or(0);
  if (at) m.Write(at, s.c_str(), s.size() + 1);
  return at;
}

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
  RuntimeState& r = m.Runtime();
  if (r.argvBlock) return r.argvBlock;
  uint32_t cells = m.Heap().Allocate(kCellsSize).value_or(0);
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.push_back(*e);
  uint32_t words[kCellsSize / 4] = {static_cast<uint32_t>(r.argv.size()), GuestArray(m, r.argv),
                                    GuestArray(m, env),
                                    GuestString(m, m.Options().commandLine), 0, 0, 0};
  m.Write(cells, words, sizeof words);
  for (const char* name : {"__initenv", "_environ"})
    if (uint32_t cell = m.SystemExport("msvcrt.dll", name)) m.PutU32(cell, words[2]);
  r.argvBlock = cells;
  return cells;
}

uint32_t Iob(Machine& m) {
  RuntimeState& r = m.Runtime();
  if (!r.iob) r.iob = m.SystemExport("msvcrt.dll", "_iob");
  return r.iob;
}

// The host stream behind a guest FILE*, or null.
GuestFile* FileOf(Machine& m, uint32_t file) {
  RuntimeState& r = m.Runtime();
  auto it = r.files.find(file);
  if (it != r.files.end()) return &it->second;
  uint32_t iob = Iob(m);
  if (iob && file >= iob && file < iob + 3 * kFileSize && (file - iob) % kFileSize == 0) {
    GuestFile& f = r.files[file];
    int index = static_cast<int>((file - iob) / kFileSize);
    f.fd = index == 0 ? m.Options().input : index;
    return &f;
  }
  return nullptr;
}

bool WriteTo(Machine& m, GuestFile& f, std::string_view text) {
  if (f.fd == 1 || f.fd == 2) {
    m.Output(f.fd, text);
    return true;
  }
  while (!text.empty()) {
    ssize_t n = ::write(f.fd, text.data(), text.size());
    if (n <= 0) {
      f.error = true;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int ReadByte(Machine& m, GuestFile& f) { return TakeInputByte(m.Runtime(), f); }

// ---- start-up and exit

void GetMainArgsFn(HostCall& c) {
  uint32_t cells = Cells(c.m);
  c.m.PutU32(c.Arg(0), c.m.U32(cells + kArgc));
  c.m.PutU32(c.Arg(1), c.m.U32(cells + kArgv));
  c.m.PutU32(c.Arg(2), c.m.U32(cells + kEnviron));
  c.Return(0);
}

void PArgcFn(HostCall& c) { c.Return(Cells(c.m) + kArgc); }
void PArgvFn(HostCall& c) { c.Return(Cells(c.m) + kArgv); }
void PEnvironFn(HostCall& c) { c.Return(Cells(c.m) + kEnviron); }
void PAcmdlnFn(HostCall& c) { c.Return(Cells(c.m) + kCommandLine); }
void PFmodeFn(HostCall& c) { c.Return(Cells(c.m) + kFmode); }
void PCommodeFn(HostCall& c) { c.Return(Cells(c.m) + kCommode); }
void ErrnoFn(HostCall& c) { c.Return(Cells(c.m) + kErrno); }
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
  if (!TakeLock(m, number, thread)) m.Block([&m, number, thread] { return TakeLock(m, number, thread); });
}

void UnlockFn(HostCall& c) {
  RecursiveLock& lock = c.m.Runtime().crtLocks[c.Arg(0)];
  if (lock.count && lock.owner == c.m.Current().id) --lock.count;
}

void AmsgExitFn(HostCall& c) {
  c.m.Output(2, "\nruntime error R60" + std::to_string(c.Arg(0)) + "\n");
  c.m.ExitProcess(255);
}

void AbortFn(HostCall& c) {
  c.m.Output(2, "\nabnormal program termination\n");
  c.m.ExitProcess(3);
}

void OnExitFn(HostCall& c) {
  c.m.Runtime().atExit.push_back(c.Arg(0));
  c.Return(c.Arg(0));
}

void AtExitFn(HostCall& c) {
  c.m.Runtime().atExit.push_back(c.Arg(0));
  c.Return(0);
}

void MirelNextAtExitFn(HostCall& c) {
  auto& handlers = c.m.Runtime().atExit;
  uint32_t next = 0;
  if (!handlers.empty()) {
    next = handlers.back();
    handlers.pop_back();
  }
  c.Return(next);
}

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
  if (handler == 0) {
    if (sig == kSigAbort) c.m.Output(2, "\nabnormal program termination\n");
    c.m.ExitProcess(3);
    return;
  }
  if (handler != 1) handlers[sig] = 0;
  c.Return(handler);
}

// ---- heap

void MallocFn(HostCall& c) { c.Return(c.m.Heap().Allocate(c.Arg(0)).value_or(0)); }

void CallocFn(HostCall& c) {
  uint64_t size = uint64_t(c.Arg(0)) * c.Arg(1);
  auto block = size <= 0x7FFFFFFF ? c.m.Heap().Allocate(static_cast<uint32_t>(size)) : std::nullopt;
  if (block) {
    std::vector<uint8_t> zeros(size);
    c.m.Write(*block, zeros.data(), zeros.size());
  }
  c.Return(block.value_or(0));
}

void FreeFn(HostCall& c) { c.m.Heap().Release(c.Arg(0)); }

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

void MsizeFn(HostCall& c) { c.Return(c.m.Heap().SizeOf(c.Arg(0)).value_or(0xFFFFFFFF)); }

// ---- formatted output

void Print(HostCall& c, uint32_t file, uint32_t format, uint32_t args) {
  GuestFile* f = FileOf(c.m, file);
  std::string text = FormatGuest(c.m, c.m.String(format), args);
  c.Return(f && WriteTo(c.m, *f, text) ? static_cast<uint32_t>(text.size()) : 0xFFFFFFFF);
}

void PrintfFn(HostCall& c) { Print(c, Iob(c.m) + kFileSize, c.Arg(0), c.ArgAddress(1)); }
void VprintfFn(HostCall& c) { Print(c, Iob(c.m) + kFileSize, c.Arg(0), c.Arg(1)); }
void FprintfFn(HostCall& c) { Print(c, c.Arg(0), c.Arg(1), c.ArgAddress(2)); }
void VfprintfFn(HostCall& c) { Print(c, c.Arg(0), c.Arg(1), c.Arg(2)); }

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
  if (size) {
    size_t n = std::min<size_t>(text.size(), size - 1);
    c.m.Write(buffer, text.data(), n);
    c.m.Write(buffer + static_cast<uint32_t>(n), "", 1);
  }
  c.Return(static_cast<uint32_t>(text.size()));
}

// msvcrt's _snprintf: -1 when the text does not fit, and then no terminator.
void LegacyBoundedStore(HostCall& c, uint32_t buffer, uint32_t size, const std::string& text) {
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

ScanSource StreamSource(Machine& m, GuestFile& f) {
  return ScanSource{[&m, &f] { return ReadByte(m, f); }, [&f](int c) {
                      f.pushedBack = c;
                      f.eof = false;
                    }};
}

void Scan(HostCall& c, uint32_t file, uint32_t format, uint32_t args) {
  GuestFile* f = FileOf(c.m, file);
  if (!f) {
    c.Return(static_cast<uint32_t>(kEof));
    return;
  }
  ScanSource source = StreamSource(c.m, *f);
  c.Return(static_cast<uint32_t>(ScanGuest(c.m, c.m.String(format), args, source)));
}

void ScanfFn(HostCall& c) { Scan(c, Iob(c.m), c.Arg(0), c.ArgAddress(1)); }
void FscanfFn(HostCall& c) { Scan(c, c.Arg(0), c.Arg(1), c.ArgAddress(2)); }

void SscanfFn(HostCall& c) {
  std::string text = c.m.String(c.Arg(0));
  size_t at = 0;
  ScanSource source{[&] { return at < text.size() ? static_cast<unsigned char>(text[at++]) : kEof; },
                    [&](int) { --at; }};
  c.Return(static_cast<uint32_t>(ScanGuest(c.m, c.m.String(c.Arg(1)), c.ArgAddress(2), source)));
}

// ---- stream output and input

void PutString(HostCall& c, uint32_t file, const std::string& text, uint32_t result) {
  GuestFile* f = FileOf(c.m, file);
  c.Return(f && WriteTo(c.m, *f, text) ? result : static_cast<uint32_t>(kEof));
}

void FputcFn(HostCall& c) {
  uint8_t ch = static_cast<uint8_t>(c.Arg(0));
  PutString(c, c.Arg(1), std::string(1, static_cast<char>(ch)), ch);
}
void PutcharFn(HostCall& c) {
  uint8_t ch = static_cast<uint8_t>(c.Arg(0));
  PutString(c, Iob(c.m) + kFileSize, std::string(1, static_cast<char>(ch)), ch);
}
void FputsFn(HostCall& c) { PutString(c, c.Arg(1), c.m.String(c.Arg(0)), 0); }
void PutsFn(HostCall& c) { PutString(c, Iob(c.m) + kFileSize, c.m.String(c.Arg(0)) + "\n", 0); }

void FwriteFn(HostCall& c) {
  uint64_t size = uint64_t(c.Arg(1)) * c.Arg(2);
  GuestFile* f = FileOf(c.m, c.Arg(3));
  if (!f || size == 0 || size > 0x10000000) {
    c.Return(0);
    return;
  }
  std::string bytes(size, '\0');
  c.m.Read(c.Arg(0), bytes.data(), bytes.size());
  c.Return(WriteTo(c.m, *f, bytes) ? c.Arg(2) : 0);
}

void FflushFn(HostCall& c) { c.Return(0); }

void FgetcFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  c.Return(static_cast<uint32_t>(f ? ReadByte(c.m, *f) : kEof));
}

void GetcharFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, Iob(c.m));
  c.Return(static_cast<uint32_t>(f ? ReadByte(c.m, *f) : kEof));
}

void UngetcFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(1));
  int ch = static_cast<int>(c.Arg(0));
  if (!f || ch == kEof) {
    c.Return(static_cast<uint32_t>(kEof));
    return;
  }
  f->pushedBack = ch & 0xFF;
  f->eof = false;
  c.Return(static_cast<uint32_t>(ch & 0xFF));
}

void FgetsFn(HostCall& c) {
  uint32_t buffer = c.Arg(0);
  int size = static_cast<int>(c.Arg(1));
  GuestFile* f = FileOf(c.m, c.Arg(2));
  if (!f || size <= 0) {
    c.Return(0);
    return;
  }
  std::string line;
  while (static_cast<int>(line.size()) < size - 1) {
    int ch = ReadByte(c.m, *f);
    if (ch == kEof) break;
    line.push_back(static_cast<char>(ch));
    if (ch == '\n') break;
  }
  if (line.empty()) {
    c.Return(0);
    return;
  }
  c.m.Write(buffer, line.c_str(), line.size() + 1);
  c.Return(buffer);
}

void FreadFn(HostCall& c) {
  uint32_t itemSize = c.Arg(1);
  uint64_t size = uint64_t(itemSize) * c.Arg(2);
  GuestFile* f = FileOf(c.m, c.Arg(3));
  if (!f || size == 0 || size > 0x10000000) {
    c.Return(0);
    return;
  }
  std::string bytes;
  while (bytes.size() < size) {
    int ch = ReadByte(c.m, *f);
    if (ch == kEof) break;
    bytes.push_back(static_cast<char>(ch));
  }
  c.m.Write(c.Arg(0), bytes.data(), bytes.size());
  c.Return(static_cast<uint32_t>(bytes.size() / itemSize));
}

void FeofFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  c.Return(f && f->eof ? 1 : 0);
}

void FerrorFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  c.Return(f && f->error ? 1 : 0);
}

void FopenFn(HostCall& c) {
  std::string path = c.m.String(c.Arg(0), 4096), mode = c.m.String(c.Arg(1), 16);
  if (!path.empty() && path[0] != '/') path = c.m.Runtime().currentDirectory + "/" + path;
  int flags = 0;
  bool plus = mode.find('+') != std::string::npos;
  switch (mode.empty() ? 'x' : mode[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default:
      c.Return(0);
      return;
  }
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  auto file = fd >= 0 ? c.m.Heap().Allocate(kFileSize) : std::nullopt;
  if (!file) {
    if (fd >= 0) ::close(fd);
    c.Return(0);
    return;
  }
  std::vector<uint8_t> zeros(kFileSize);
  c.m.Write(*file, zeros.data(), zeros.size());
  c.m.PutU32(*file + 16, static_cast<uint32_t>(fd));
  c.m.Runtime().files[*file] = GuestFile{fd, true};
  c.Return(*file);
}

void FcloseFn(HostCall& c) {
  auto& files = c.m.Runtime().files;
  auto it = files.find(c.Arg(0));
  if (it == files.end() || !it->second.owned) {
    c.Return(static_cast<uint32_t>(kEof));
    return;
  }
  ::close(it->second.fd);
  c.m.Heap().Release(it->first);
  files.erase(it);
  c.Return(0);
}

void FseekFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  if (!f || ::lseek(f->fd, static_cast<int32_t>(c.Arg(1)), static_cast<int>(c.Arg(2))) < 0) {
    c.Return(0xFFFFFFFF);
    return;
  }
  f->eof = false;
  f->pushedBack = -1;
  c.Return(0);
}

void FtellFn(HostCall& c) {
  GuestFile* f = FileOf(c.m, c.Arg(0));
  off_t at = f ? ::lseek(f->fd, 0, SEEK_CUR) : -1;
  if (at >= 0 && f->pushedBack >= 0) --at;
  c.Return(static_cast<uint32_t>(at));
}

// ---- miscellany

uint32_t Scratch(Machine& m) {
  RuntimeState& r = m.Runtime();
  if (!r.scratch) r.scratch = m.Heap().Allocate(256).value_or(0);
  return r.scratch;
}

void SetlocaleFn(HostCall& c) {
  uint32_t at = Scratch(c.m) + 128;
  c.m.Write(at, "C", 2);
  c.Return(at);
}

void LocaleconvFn(HostCall& c) {
  // lconv: ten text pointers then eight CHAR_MAX bytes; "." for the decimal point.
  uint32_t at = Scratch(c.m) + 160;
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
  std::string text = std::strerror(static_cast<int>(c.Arg(0)));
  text = text.substr(0, 120);
  uint32_t at = Scratch(c.m);
  c.m.Write(at, text.c_str(), text.size() + 1);
  c.Return(at);
}

void TimeFn(HostCall& c) {
  uint32_t now = static_cast<uint32_t>(std::time(nullptr));
  if (c.Arg(0)) c.m.PutU32(c.Arg(0), now);
  c.Return(now);
}

void ClockFn(HostCall& c) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - kStart);
  c.Return(static_cast<uint32_t>(ms.count()));
}

void SrandFn(HostCall& c) { c.m.Runtime().randomState = c.Arg(0); }

void RandFn(HostCall& c) {
  uint32_t& state = c.m.Runtime().randomState;
  state = state * 214013u + 2531011u;
  c.Return((state >> 16) & 0x7FFF);
}

void GetenvFn(HostCall& c) {
  const char* value = std::getenv(c.m.String(c.Arg(0), 32767).c_str());
  c.Return(value ? GuestString(c.m, value) : 0);
}

void MirelStrtodFn(HostCall& c) {
  std::string text = c.m.String(c.Arg(0), 512);
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (c.Arg(1)) c.m.PutU32(c.Arg(1), c.Arg(0) + static_cast<uint32_t>(end - text.c_str()));
  c.m.Write(c.Arg(2), &v, 8);
}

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
    {"clock", ClockFn},
    {"fclose", FcloseFn},
    {"feof", FeofFn},
    {"ferror", FerrorFn},
    {"fflush", FflushFn},
    {"fgetc", FgetcFn},
    {"fgets", FgetsFn},
    {"fopen", FopenFn},
    {"fprintf", FprintfFn},
    {"fputc", FputcFn},
    {"fputs", FputsFn},
    {"fread", FreadFn},
    {"fscanf", FscanfFn},
    {"free", FreeFn},
    {"fseek", FseekFn},
    {"ftell", FtellFn},
    {"fwrite", FwriteFn},
    {"getc", FgetcFn},
    {"getchar", GetcharFn},
    {"getenv", GetenvFn},
    {"localeconv", LocaleconvFn},
    {"malloc", MallocFn},
    {"printf", PrintfFn},
    {"putc", FputcFn},
    {"putchar", PutcharFn},
    {"puts", PutsFn},
    {"rand", RandFn},
    {"scanf", ScanfFn},
    {"realloc", ReallocFn},
    {"setlocale", SetlocaleFn},
    {"setvbuf", NothingFn},
    {"signal", SignalFn},
    {"snprintf", SnprintfFn},
    {"sprintf", SprintfFn},
    {"sscanf", SscanfFn},
    {"srand", SrandFn},
    {"strerror", StrerrorFn},
    {"time", TimeFn},
    {"ungetc", UngetcFn},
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

}  // namespace mirel::emu
