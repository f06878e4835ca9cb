// kernel32.dll of the emulator, the part that runs as guest code: process and thread
// start-up, DLL entry points, LoadLibrary, the exception dispatcher and interlocked
// operations. Everything that calls back into the program lives here, so the emulator never
// has to run guest code from inside a host function.
typedef unsigned int u32;
typedef struct {
  u32 function, module, reason;
} InitCall;
typedef struct Registration {
  struct Registration* next;
  u32 handler;
} Registration;
typedef struct {
  void* record;
  void* context;
} ExceptionPointers;

#define EXPORT __declspec(dllexport)

u32 MirelNextInit(InitCall* call);
void MirelContinue(void* context) __attribute__((noreturn));
void MirelUnhandled(void* record, void* context) __attribute__((noreturn));
u32 MirelUnhandledFilter(void);
u32 MirelLoadLibrary(const void* name, u32 wide);
u32 __stdcall IsDebuggerPresent(void) __asm__("_IsDebuggerPresent");
void __stdcall ExitProcess(u32 code) __asm__("_ExitProcess") __attribute__((noreturn));
void __stdcall ExitThread(u32 code) __asm__("_ExitThread") __attribute__((noreturn));

static u32 ThreadBlock(u32 offset) {
  u32 v;
  __asm__ volatile("movl %%fs:(%1), %0" : "=r"(v) : "r"(offset));
  return v;
}

EXPORT void __stdcall DbgBreakPoint(void) { __asm__ volatile("int3"); }
EXPORT void __stdcall DebugBreak(void) { __asm__ volatile("int3"); }

static void RunInitCalls(void) {
  InitCall c;
  while (MirelNextInit(&c)) ((u32(__stdcall*)(u32, u32, u32))c.function)(c.module, c.reason, 0);
}

// The first thread: the system's initial breakpoint for a debugger, DLL entry points and TLS
// callbacks, then the program.
EXPORT void __stdcall MirelProcessStart(u32 entry) {
  if (IsDebuggerPresent()) DbgBreakPoint();
  RunInitCalls();
  ExitProcess(((u32(*)(void))entry)());
}

EXPORT void __stdcall MirelThreadStart(u32 start, u32 parameter) {
  RunInitCalls();
  ExitThread(((u32(__stdcall*)(u32))start)(parameter));
}

EXPORT u32 __stdcall LoadLibraryA(const char* name) {
  u32 module = MirelLoadLibrary(name, 0);
  if (module) RunInitCalls();
  return module;
}

EXPORT u32 __stdcall LoadLibraryW(const unsigned short* name) {
  u32 module = MirelLoadLibrary(name, 1);
  if (module) RunInitCalls();
  return module;
}

EXPORT u32 __stdcall LoadLibraryExA(const char* name, u32 file, u32 flags) {
  (void)file, (void)flags;
  return LoadLibraryA(name);
}

EXPORT u32 __stdcall LoadLibraryExW(const unsigned short* name, u32 file, u32 flags) {
  (void)file, (void)flags;
  return LoadLibraryW(name);
}

// Handlers on the fs:[0] chain first, then the unhandled-exception filter, then the
// debugger's second chance. A chain that leaves the stack ends the search.
EXPORT void __stdcall MirelDispatchException(u32* record, void* context) {
  u32 stackBase = ThreadBlock(4), stackLimit = ThreadBlock(8);
  Registration* r = (Registration*)ThreadBlock(0);
  while ((u32)r != 0xFFFFFFFF) {
    if ((u32)r < stackLimit || (u32)r + 8 > stackBase || ((u32)r & 3)) break;
    u32 disposition =
        ((u32(*)(void*, void*, void*, void*))r->handler)(record, r, context, 0);
    if (disposition == 0 && !(record[1] & 1)) MirelContinue(context);
    r = r->next;
  }
  u32 filter = MirelUnhandledFilter();
  if (filter) {
    ExceptionPointers pointers = {record, context};
    long verdict = ((long(__stdcall*)(ExceptionPointers*))filter)(&pointers);
    if (verdict == -1 && !(record[1] & 1)) MirelContinue(context);
    if (verdict == 1) ExitProcess(record[0]);
  }
  MirelUnhandled(record, context);
}

EXPORT long __stdcall InterlockedIncrement(volatile long* p) {
  return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST);
}

EXPORT long __stdcall InterlockedDecrement(volatile long* p) {
  return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST);
}

EXPORT long __stdcall InterlockedExchange(volatile long* p, long value) {
  return __atomic_exchange_n(p, value, __ATOMIC_SEQ_CST);
}

EXPORT long __stdcall InterlockedExchangeAdd(volatile long* p, long value) {
  return __atomic_fetch_add(p, value, __ATOMIC_SEQ_CST);
}

EXPORT long __stdcall InterlockedCompareExchange(volatile long* p, long exchange,
                                                 long comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

u32 __stdcall DllEntry(u32 module, u32 reason, u32 reserved) {
  (void)module, (void)reason, (void)reserved;
  return 1;
}
