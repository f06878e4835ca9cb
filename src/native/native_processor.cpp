/*
 * Runs the program's 32-bit x86 code directly on the host processor instead of the emulator,
 * behind the same emu::Processor interface. The program's memory sits at its own addresses in
 * NativeMemory. Each context gets an LDT entry whose base is its thread block, so FS reaches it,
 * and Run hands a ControlBlock to mirel_native_enter. The program comes back through the gate,
 * reached by the far calls that loaded host stubs are patched into, or through a signal, which
 * mirel_native_guest_signal turns into a ProcessorStop before resuming at mirel_native_leave. A
 * per-thread timer bounds each slice, Stop signals from other threads, and only one such processor
 * exists at a time.
 */
#include "native/native_processor.h"

#include <asm/ldt.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unicorn/unicorn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "emu/address_space.h"
#include "native/hardware_breakpoints.h"
#include "native/native_memory.h"
#include "native/native_switch.h"

namespace mirel::native {
namespace {

using emu::ProcessorStop;
using emu::StopKind;

constexpr uint32_t kTrapFlag = 0x100;
constexpr uint32_t kDirectionFlag = 0x400;
constexpr uint32_t kAlignmentFlag = 0x40000;
constexpr uint32_t kEnterableFlags = 0x00250DD5;  // CF PF AF ZF SF TF DF OF RF AC ID
// One slice is 10 ms; the timer is armed only when Run gets a nonzero slice.
constexpr long kTimeSliceNanoseconds = 10'000'000;
// Each runner thread gets its own alternate signal stack of this size.
constexpr size_t kSignalStackSize = 256 * 1024;
// Selectors the program sees: those of the emulator, so that no result depends on the runner.
constexpr uint32_t kShownCode = 0x08, kShownData = 0x10, kShownThreadBlock = 0x18;

// Set by MakeNativeProcessor and cleared in the processor's destructor, so at most one
// NativeProcessor exists at once.
std::atomic<bool> busy{false};
// Signals by which the running program faults or traps; they stay unblocked on the runner's thread
// and go to mirel_native_signal.
const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS};
// Indexed by signal number: the handler each fault signal had before, for
// mirel_native_host_signal.
struct sigaction previousActions[_NSIG];

// ---------------------------------------------------------------- descriptors

bool WriteLdt(uint32_t entry, uint32_t base, bool present) {
  user_desc d{};
  d.entry_number = entry;
  d.base_addr = base;
  d.limit = 0xFFF;
  d.seg_32bit = 1;
  d.contents = 0;  // data
  d.useable = 1;
  d.seg_not_present = present ? 0 : 1;
  d.read_exec_only = present ? 0 : 1;
  return syscall(SYS_modify_ldt, 0x11, &d, sizeof d) == 0;
}

// The entry index shifted left by three with the low bits set: entry 2 gives selector 0x17.
uint32_t LdtSelector(uint32_t entry) { return (entry << 3) | 7; }

// ---------------------------------------------------------------- the runner's thread

// Another handler must never run while FS points at a thread block: the runner's thread takes
// only the signals it handles itself and those that end the process by default.
void BlockForeignSignals() {
  sigset_t set;
  sigfillset(&set);
  for (int s : kFaultSignals) sigdelset(&set, s);
  // The termination signals stay deliverable so the process can still be ended; SIGKILL and
  // SIGSTOP cannot be blocked anyway.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGKILL, SIGSTOP})
    sigdelset(&set, s);
  // The stop signal must get through so Stop and the slice timer can interrupt the program.
  sigdelset(&set, mirel_native_stop_signal);
  pthread_sigmask(SIG_SETMASK, &set, nullptr);
}

// "int 0x80" (or sysenter) in the program would be a Linux system call: it traps instead.
void TrapSystemCallsOf32BitCode() {
  // The filter loads each system call's architecture. i386 calls get SECCOMP_RET_TRAP, which
  // raises SIGSYS, and every other call is allowed, so the runner's own 64-bit calls go on as
  // usual.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_I386, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  // no_new_privs lets an unprivileged process install a seccomp filter; the filter binds the
  // calling thread and threads it creates later.
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program);
}

struct RunnerThread {
  // Set up once per thread on its first ThisRunnerThread call, and bound to that thread: the
  // alternate stack, the signal mask, the seccomp filter, and a timer that sends the stop signal
  // to this thread's id.
  RunnerThread() {
    // The signal frame must not land on the program's stack.
    stack = mmap(nullptr, kSignalStackSize, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    stack_t s{stack, 0, kSignalStackSize};
    sigaltstack(&s, nullptr);
    BlockForeignSignals();
    TrapSystemCallsOf32BitCode();
    sigevent e{};
    e.sigev_notify = SIGEV_THREAD_ID;
    e.sigev_signo = mirel_native_stop_signal;
    e._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
    // Without a timer, Arm does nothing and slices run unbounded.
    if (timer_create(CLOCK_MONOTONIC, &e, &timer) != 0) timer = nullptr;
  }
  ~RunnerThread() {
    if (timer) timer_delete(timer);
    stack_t off{nullptr, SS_DISABLE, 0};
    sigaltstack(&off, nullptr);
    munmap(stack, kSignalStackSize);
  }
  // One-shot, since the interval is zero, and nanoseconds 0 disarms. The value goes into tv_nsec,
  // so it must stay below one second.
  void Arm(long nanoseconds) {
    if (!timer) return;
    itimerspec t{{0, 0}, {0, nanoseconds}};
    timer_settime(timer, 0, &t, nullptr);
  }
  void* stack = nullptr;
  timer_t timer = nullptr;
};

RunnerThread& ThisRunnerThread() {
  // thread_local gives each runner thread its own setup, undone when that thread ends.
  thread_local RunnerThread thread;
  return thread;
}

void InstallHandlers() {
  // A full sa_mask keeps any other signal from nesting inside the handler, and SA_ONSTACK puts its
  // frame on the alternate stack.
  struct sigaction action {};
  action.sa_sigaction = mirel_native_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  for (int s : kFaultSignals) {
    struct sigaction old {};
    sigaction(s, &action, &old);
    // Handlers are installed again for each new processor; skipping our own keeps the first
    // foreign handler in previousActions.
    if (old.sa_sigaction != mirel_native_signal) previousActions[s] = old;
  }
  sigaction(mirel_native_stop_signal, &action, nullptr);
}

// ---------------------------------------------------------------- the processor

struct NativeContext : emu::ProcessorContext {
  // regs holds the program's registers between runs, ldtEntry backs its FS selector, and dr and
  // dr7 are armed at each Run.
  NativeRegisters regs;
  uint32_t ldtEntry = 0;
  uint32_t dr[4] = {};
  uint32_t dr7 = 0;
};

// fx uses the FXSAVE layout: the control word at byte 0, MXCSR at byte 24, everything else zero.
void InitialFloatingPoint(uint8_t (&fx)[512]) {
  std::memset(fx, 0, sizeof fx);
  uint16_t control = 0x037F;  // as after fninit: all exceptions masked, 64-bit precision
  uint32_t mxcsr = 0x1F80;
  std::memcpy(fx, &control, 2);
  std::memcpy(fx + 24, &mxcsr, 4);
}

class NativeProcessor final : public emu::Processor {
 public:
  // The control block lives on the heap so its address stays fixed while the assembly and the
  // signal handler use it.
  NativeProcessor() { block_ = std::make_unique<ControlBlock>(); }
  // Marks every LDT entry this processor used not present, and lets a new processor be made.
  ~NativeProcessor() override {
    for (uint32_t e = 0; e < ldtUsed_.size(); ++e)
      if (ldtUsed_[e]) WriteLdt(e, 0, false);
    busy = false;
  }

  bool Prepare(uint32_t systemPage) override {
    // The gate must lie below 4 GB, where a 32-bit far call reaches it.
    gate_ = systemPage;
    // Copies the gate code to systemPage and puts the address of mirel_native_leave in its last 8
    // bytes. Fails when systemPage is not mapped.
    size_t size = mirel_native_gate_end - mirel_native_gate_begin;
    if (!memory_.Write(gate_, mirel_native_gate_begin, size)) return false;
    uint64_t leave = reinterpret_cast<uint64_t>(&mirel_native_leave);
    return memory_.Write(gate_ + static_cast<uint32_t>(size) - 8, &leave, 8);
  }

  bool Map(uint32_t base, uint32_t size, uint32_t protect) override {
    return memory_.Map(base, size, protect);
  }
  void Unmap(uint32_t base, uint32_t size) override { memory_.Unmap(base, size); }
  void Protect(uint32_t address, uint32_t size, uint32_t protect) override {
    memory_.Protect(address, size, protect);
  }
  bool Read(uint32_t address, void* buffer, size_t size) override {
    return memory_.Read(address, buffer, size);
  }
  bool Write(uint32_t address, const void* buffer, size_t size) override {
    return memory_.Write(address, buffer, size);
  }
  // The program runs from this memory itself, so there is no translated code to drop.
  void CodeChanged(uint32_t, size_t) override {}  // the processor sees its own memory

  // "int 0x80; ret n" becomes "lcall $0x33, $gate; ret n".
  void HostStubLoaded(uint32_t address) override {
    // "CD 80 C2 08 00" has a three-byte return and becomes the far call (0x9A, the gate's address,
    // selector kCode64) followed by "C2 08 00". "CD 80 C3" copies one return byte. A stub not
    // starting with CD 80 is left alone.
    uint8_t stub[16];
    if (!memory_.Read(address, stub, sizeof stub) || stub[0] != 0xCD || stub[1] != 0x80) return;
    size_t returnSize = stub[2] == 0xC2 ? 3 : 1;
    uint8_t patched[kFarCallSize + 3] = {0x9A};
    std::memcpy(patched + 1, &gate_, 4);
    uint16_t selector = kCode64;
    std::memcpy(patched + 5, &selector, 2);
    std::memcpy(patched + kFarCallSize, stub + 2, returnSize);
    memory_.Write(address, patched, kFarCallSize + returnSize);
  }

  uint32_t Reg(int r) override {
    // Without a current context every register reads 0. Segment registers report the emulator's
    // fixed selectors, not the LDT selector held in regs.fs.
    if (!current_) return 0;
    const NativeRegisters& g = current_->regs;
    switch (r) {
      case UC_X86_REG_EAX: return g.eax;
      case UC_X86_REG_ECX: return g.ecx;
      case UC_X86_REG_EDX: return g.edx;
      case UC_X86_REG_EBX: return g.ebx;
      case UC_X86_REG_ESP: return g.esp;
      case UC_X86_REG_EBP: return g.ebp;
      case UC_X86_REG_ESI: return g.esi;
      case UC_X86_REG_EDI: return g.edi;
      case UC_X86_REG_EIP: return g.eip;
      case UC_X86_REG_EFLAGS: return g.eflags;
      case UC_X86_REG_CS: return kShownCode;
      case UC_X86_REG_FS: return kShownThreadBlock;
      case UC_X86_REG_SS: case UC_X86_REG_DS: case UC_X86_REG_ES: case UC_X86_REG_GS:
        return kShownData;
      default: return 0;
    }
  }

  void SetReg(int r, uint32_t value) override {
    // Without a current context nothing changes.
    if (!current_) return;
    NativeRegisters& g = current_->regs;
    switch (r) {
      case UC_X86_REG_EAX: g.eax = value; break;
      case UC_X86_REG_ECX: g.ecx = value; break;
      case UC_X86_REG_EDX: g.edx = value; break;
      case UC_X86_REG_EBX: g.ebx = value; break;
      case UC_X86_REG_ESP: g.esp = value; break;
      case UC_X86_REG_EBP: g.ebp = value; break;
      case UC_X86_REG_ESI: g.esi = value; break;
      case UC_X86_REG_EDI: g.edi = value; break;
      case UC_X86_REG_EIP: g.eip = value; break;
      // Interrupts stay on, whatever the program asks.
      case UC_X86_REG_EFLAGS: g.eflags = value; break;
      default: break;  // segments stay flat
    }
  }

  // Takes the first free LDT entry or adds one: with ldtUsed_ {true, false} the context gets entry
  // 1 and FS selector 0xF. Entries stay used until the processor is destroyed.
  std::unique_ptr<emu::ProcessorContext> NewContext(uint32_t teb, uint32_t stackTop) override {
    auto context = std::make_unique<NativeContext>();
    uint32_t entry = 0;
    while (entry < ldtUsed_.size() && ldtUsed_[entry]) ++entry;
    if (entry == ldtUsed_.size()) ldtUsed_.push_back(false);
    if (WriteLdt(entry, teb, true)) ldtUsed_[entry] = true;
    context->ldtEntry = entry;
    context->regs.fs = LdtSelector(entry);
    context->regs.esp = stackTop;
    InitialFloatingPoint(context->regs.fx);
    return context;
  }

  void Switch(emu::ProcessorContext*, emu::ProcessorContext& to) override {
    // Only the pointer moves; the registers stay in the context until the next Run loads them.
    current_ = static_cast<NativeContext*>(&to);
  }

  void SetDebugRegisters(const uint32_t dr[4], uint32_t dr7) override {
    // Stored in the current context and armed only by the next Run, on the runner's thread.
    if (!current_) return;
    std::copy(dr, dr + 4, current_->dr);
    current_->dr7 = dr7;
  }

  ProcessorStop Run(uint32_t slice) override {
    if (!current_) return {StopKind::Failed};
    RunnerThread& thread = ThisRunnerThread();
    runner_.store(pthread_self());
    // running_ is set before the stop request is taken. A Stop from another thread either sets the
    // flag before this exchange, so Run returns an empty stop without entering, or sees running_
    // and signals the thread.
    running_.store(true);
    if (__atomic_exchange_n(&block_->stopRequested, 0, __ATOMIC_SEQ_CST)) {
      running_.store(false);
      return {};
    }
    // Interrupts stay on and the flags iret refuses in 64-bit mode (NT) stay off.
    current_->regs.eflags = (current_->regs.eflags & kEnterableFlags) | 0x202;
    // Perf breakpoints belong to a thread, so the context's slots are armed from the thread about
    // to run it.
    breakpoints_.Arm(current_->dr, current_->dr7);
    block_->regs = &current_->regs;
    // If the switch returns with neither a gate call nor a signal recorded, the reason stays
    // Aborted and Run returns an empty stop.
    block_->reason = Leave::Aborted;
    block_->stop = {};
    if (slice) thread.Arm(kTimeSliceNanoseconds);
    mirel_native_enter(block_.get());
    // Disarmed at once so the timer cannot fire after the program has left.
    if (slice) thread.Arm(0);
    running_.store(false);
    switch (block_->reason) {
      case Leave::Gate: {
        // A single step into the stub's far call ends once the stub has returned.
        if (block_->stepOverGate) current_->regs.eflags |= kTrapFlag;
        block_->stepOverGate = 0;
        ProcessorStop stop{StopKind::HostCall};
        // EIP points past the far call; minus kFarCallSize it is the stub's address, where the far
        // call starts.
        stop.address = current_->regs.eip - kFarCallSize;
        return stop;
      }
      case Leave::Signal:
        return block_->stop;
      case Leave::Aborted:
        break;
    }
    return {};
  }

  void Stop() override {
    // On the runner's own thread the program is not running: it stops by itself.
    if (pthread_equal(runner_.load(), pthread_self())) return;
    // The flag is set before the signal, and the signal goes only while the program runs; a Run
    // not yet entered takes the flag and returns at once.
    __atomic_store_n(&block_->stopRequested, 1, __ATOMIC_SEQ_CST);
    if (running_.load()) pthread_kill(runner_.load(), mirel_native_stop_signal);
  }

 private:
  NativeMemory memory_;
  HardwareBreakpoints breakpoints_;
  std::unique_ptr<ControlBlock> block_;
  NativeContext* current_ = nullptr;
  uint32_t gate_ = 0;
  std::vector<bool> ldtUsed_;
  std::atomic<pthread_t> runner_{};
  std::atomic<bool> running_{false};
};

// ---------------------------------------------------------------- availability

// Runs "mov $7, %eax; lcall gate" in 32-bit mode in a child: a host that cannot kills it.
bool ChildRuns32BitCode() {
  // Forked so that a host that kills 32-bit code ends only the child.
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // A host that refuses ends the child quietly, whoever handles faults in this process.
    for (int s : kFaultSignals) signal(s, SIG_DFL);
    // Two pages at a fixed low address: the gate at the start, the test code at 0x100, the stack
    // 16 bytes under the end.
    constexpr uintptr_t kAt = 0x10000000;
    auto* page = static_cast<uint8_t*>(mmap(reinterpret_cast<void*>(kAt), 0x2000,
                                            PROT_READ | PROT_WRITE | PROT_EXEC,
                                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE,
                                            -1, 0));
    if (page != reinterpret_cast<uint8_t*>(kAt)) _exit(1);
    size_t size = mirel_native_gate_end - mirel_native_gate_begin;
    std::memcpy(page, mirel_native_gate_begin, size);
    uint64_t leave = reinterpret_cast<uint64_t>(&mirel_native_leave);
    std::memcpy(page + size - 8, &leave, 8);
    uint8_t code[] = {0xB8, 7, 0, 0, 0, 0x9A, 0, 0, 0, 0, kCode64, 0};
    uint32_t gate = kAt;
    std::memcpy(code + 6, &gate, 4);
    std::memcpy(page + 0x100, code, sizeof code);
    ControlBlock block;
    NativeRegisters regs;
    InitialFloatingPoint(regs.fx);
    regs.eip = kAt + 0x100;
    regs.esp = kAt + 0x2000 - 16;
    // The child has no LDT entry, so FS gets the flat data selector.
    regs.fs = kData;
    block.regs = &regs;
    mirel_native_enter(&block);
    // Exits 0 only when the code came back through the gate with EAX still 7.
    _exit(block.reason == Leave::Gate && regs.eax == 7 ? 0 : 1);
  }
  int status = 0;
  // Retries a waitpid that a signal interrupted.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal, or exiting with 1, counts as no support.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Checks in order, cheapest first: the FSGSBASE capability, a modify_ldt read, perf breakpoints on
// the thread itself, then a real run in a child. Other hosts never qualify.
bool HostAllows32BitCode() {
#if defined(__x86_64__) && defined(__linux__)
  if (!(getauxval(AT_HWCAP2) & 2)) return false;  // FSGSBASE
  uint8_t ldt[8];
  if (syscall(SYS_modify_ldt, 0, ldt, sizeof ldt) < 0) return false;
  return HardwareBreakpoints::Supported() && ChildRuns32BitCode();
#else
  return false;
#endif
}

}  // namespace

bool NativeProcessorAvailable() {
  // Probed once, on first use, and kept for the life of the process.
  static const bool available = HostAllows32BitCode();
  return available;
}

std::unique_ptr<emu::Processor> MakeNativeProcessor() {
  // The exchange takes the busy flag only when it is free. A second call while a processor lives
  // returns null, and an unavailable host never takes the flag.
  if (!NativeProcessorAvailable() || busy.exchange(true)) return nullptr;
  // Runs once, on the first processor made, setting the stop signal and the AVX flag in the
  // native_switch globals.
  static const bool stopSignalChosen = [] {
    mirel_native_stop_signal = SIGRTMAX - 3;
    mirel_native_has_avx = __builtin_cpu_supports("avx");
    return true;
  }();
  (void)stopSignalChosen;
  InstallHandlers();
  return std::make_unique<NativeProcessor>();
}

std::unique_ptr<emu::Processor> MakePreferredProcessor() {
  // Falls back to the emulator whenever no native processor can be made, including while one is in
  // use.
  if (auto native = MakeNativeProcessor()) return native;
  return emu::MakeEmulatedProcessor();
}

}  // namespace mirel::native

// ---------------------------------------------------------------- signals (from native_switch)

using mirel::native::ControlBlock;
using mirel::native::Leave;
using mirel::native::NativeRegisters;

// A fault of the runner's own code: it goes to whoever handled it before (or ends the process).
extern "C" void mirel_native_host_signal(int signal, siginfo_t* info, void* context) {
  const struct sigaction& previous = mirel::native::previousActions[signal];
  // A previous SA_SIGINFO handler gets the same arguments; a plain handler gets the signal alone.
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
    previous.sa_handler(signal);
    return;
  }
  // With no earlier handler, or one that ignored or defaulted, the default is restored and the
  // handler returns. The faulting instruction runs again and the default action follows.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
}

#ifndef TRAP_PERF
#define TRAP_PERF 6
#endif
// siginfo's si_perf_data (glibc does not name it yet): right after si_addr.
constexpr size_t kPerfDataOffset = 24;
// Pins si_addr at offset 16, so the 8-byte si_addr ends exactly where kPerfDataOffset reads.
static_assert(offsetof(siginfo_t, si_addr) == 16);

// A signal while the program runs: its registers are kept and the runner takes over at
// mirel_native_leave. Returns 1 (FS stays glibc's).
extern "C" int mirel_native_guest_signal(int signal, siginfo_t* info, void* context,
                                         ControlBlock* block) {
  using mirel::emu::StopKind;
  auto* uc = static_cast<ucontext_t*>(context);
  greg_t* g = uc->uc_mcontext.gregs;
  // Only the low 32 bits of each host register are kept, which is all the 32-bit program has.
  NativeRegisters& r = *block->regs;
  r.eax = uint32_t(g[REG_RAX]);
  r.ecx = uint32_t(g[REG_RCX]);
  r.edx = uint32_t(g[REG_RDX]);
  r.ebx = uint32_t(g[REG_RBX]);
  r.esp = uint32_t(g[REG_RSP]);
  r.ebp = uint32_t(g[REG_RBP]);
  r.esi = uint32_t(g[REG_RSI]);
  r.edi = uint32_t(g[REG_RDI]);
  r.eip = uint32_t(g[REG_RIP]);
  r.eflags = uint32_t(g[REG_EFL]);
  // The floating-point state is copied only when the frame carries one.
  if (uc->uc_mcontext.fpregs) std::memcpy(r.fx, uc->uc_mcontext.fpregs, sizeof r.fx);

  mirel::emu::ProcessorStop& stop = block->stop;
  stop = {};
  auto interrupt = [&](uint32_t intno) {
    stop.kind = StopKind::Interrupt;
    stop.intno = intno;
  };
  auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info->si_addr));
  switch (signal) {
    case SIGTRAP:
      if (info->si_code == TRAP_PERF) {
        // A hardware breakpoint: its slot comes as the perf event's data.
        uint64_t slot = 0;
        std::memcpy(&slot, reinterpret_cast<const char*>(info) + kPerfDataOffset, sizeof slot);
        stop.kind = StopKind::Watch;
        // One dr6 bit per slot: slot 2 gives 0x4.
        stop.dr6 = 1u << (slot & 3);
      } else {
        // A trap with si_code SI_KERNEL is reported as interrupt 3, any other SIGTRAP as interrupt
        // 1.
        interrupt(info->si_code == SI_KERNEL ? 3 : 1);
      }
      break;
    case SIGSEGV:
      // Trap number 14 is reported as a memory fault at si_addr, with the error code choosing
      // access 8, 1 or 0. Any other SIGSEGV becomes interrupt 13.
      if (g[REG_TRAPNO] == 14) {
        stop.kind = StopKind::MemoryFault;
        stop.address = address;
        stop.access = (g[REG_ERR] & 0x10) ? 8 : (g[REG_ERR] & 2) ? 1 : 0;
      } else {
        interrupt(13);  // a protection fault: a privileged instruction or a software interrupt
      }
      break;
    case SIGBUS:
      stop.kind = StopKind::MemoryFault;
      stop.address = address;
      break;
    case SIGILL:
      stop.kind = StopKind::InvalidInstruction;
      break;
    case SIGFPE:
      // An integer divide fault gives interrupt 0, integer overflow 4, and every other SIGFPE 16.
      interrupt(info->si_code == FPE_INTDIV ? 0 : info->si_code == FPE_INTOVF ? 4 : 16);
      break;
    case SIGSYS:
      interrupt(0x80);  // EIP is after the instruction, as the emulator reports it
      break;
    default:  // the stop signal
      // The stop signal and the slice timer land here. The request is cleared so the next Run does
      // not return at once, and the stop stays empty.
      __atomic_store_n(&block->stopRequested, 0, __ATOMIC_SEQ_CST);
      break;
  }
  block->reason = Leave::Signal;
  // Returning from the handler resumes at mirel_native_leave on the host stack saved in hostRsp,
  // with the trap, direction and alignment flags cleared for the host code.
  g[REG_RIP] = reinterpret_cast<greg_t>(&mirel_native_leave);
  g[REG_RSP] = static_cast<greg_t>(block->hostRsp);
  g[REG_EFL] &= ~greg_t(mirel::native::kTrapFlag | mirel::native::kDirectionFlag |
                        mirel::native::kAlignmentFlag);
  // The low 16 bits of this field, CS, become kCode64 and the top 16 bits kData, so the sigreturn
  // lands in 64-bit code with a flat selector.
  g[REG_CSGSFS] = (g[REG_CSGSFS] & ~greg_t(0xFFFF) & ~(greg_t(0xFFFF) << 48)) |
                  greg_t(mirel::native::kCode64) | (greg_t(mirel::native::kData) << 48);
  return 1;
}
