// Guest threads: their blocks, stacks and registers, switching between them, and the calls
// that wait.
#include <unicorn/unicorn.h>

#include "emu/machine.h"

namespace mirel::emu {
namespace {

constexpr uint32_t kDefaultStack = 0x100000;
constexpr uint32_t kMinimumStack = 0x10000;
constexpr uint32_t kMaximumStack = 0x4000000;
constexpr uint32_t kMaxSuspendCount = 127;
constexpr uint32_t kMaxThreads = 1024;

}  // namespace

// Builds a thread's block, guarded stack and register context, then appends the thread to threads_
// and returns a reference to it. Example: a request for 0x1000 bytes is raised to kMinimumStack
// (0x10000), and a request for 0 gets kDefaultStack.
Thread& Machine::NewThread(uint32_t stackSize) {
  if (stackSize == 0) stackSize = kDefaultStack;
  stackSize = std::clamp(stackSize, kMinimumStack, kMaximumStack);
  auto t = std::make_unique<Thread>();
  t->id = nextThreadId_;
  // Ids and handles both advance by 4 for each thread, so no two threads share either value.
  nextThreadId_ += 4;
  t->handle = nextHandle_;
  nextHandle_ += 4;
  // The block goes in the highest free page below kPeb; the search moves down one page at a time.
  uint32_t teb = kPeb - kPageSize;
  while (!memory_.IsFree(teb, kPageSize)) teb -= kPageSize;
  memory_.Allocate(teb, kPageSize, PAGE_READWRITE, MEM_PRIVATE);
  // Below each stack lies a guard the program may not touch: running into it is a stack
  // overflow, never a write into a neighbour.
  uint32_t stack =
      memory_.Allocate(0, kStackGuard + stackSize, PAGE_READWRITE, MEM_PRIVATE).value_or(0);
  // Only the lowest kStackGuard bytes become inaccessible. The usable stack runs above them, from
  // stackLimit up to stackBase.
  memory_.Protect(stack, kStackGuard, PAGE_NOACCESS, nullptr);
  t->teb = teb;
  t->stackLimit = stack + kStackGuard;
  t->stackBase = stack + kStackGuard + stackSize;
  // Each pair is an offset into the block and the 32-bit value stored there. The entry at 0x18
  // holds the block's own address.
  uint32_t fields[][2] = {{0x00, 0xFFFFFFFF},  // no exception handler yet
                          {0x04, t->stackBase},
                          {0x08, t->stackLimit},
                          {0x18, teb},
                          {0x20, kProcessId},
                          {0x24, t->id},
                          {0x30, kPeb}};
  for (auto& f : fields) cpu_->Write(teb + f[0], &f[1], 4);

  // The context takes the block as its thread block, and its stack pointer starts 16 bytes below
  // stackBase.
  t->registers = cpu_->NewContext(teb, t->stackBase - 16);
  threads_.push_back(std::move(t));
  return *threads_.back();
}

void Machine::Activate(Thread& thread) {
  if (current_ == &thread) return;
  // Saves the registers of the running thread, if one is running, and loads this thread's. The
  // debug registers are kept per thread and follow the switch.
  cpu_->Switch(current_ ? current_->registers.get() : nullptr, *thread.registers);
  current_ = &thread;
  cpu_->SetDebugRegisters(thread.dr, thread.dr7);
}

Thread* Machine::FindThread(DebugHandle handle) {
  for (auto& t : threads_)
    if (t->handle == handle) return t.get();
  return nullptr;
}

Thread* Machine::CreateThread(uint32_t start, uint32_t parameter, uint32_t stackSize,
                              bool suspended) {
  uint32_t threadStart = SystemExport("kernel32.dll", "MirelThreadStart");
  // The limit counts every entry in threads_, exited threads included. Either failed check returns
  // null before anything is built.
  if (threads_.size() >= kMaxThreads || !threadStart) return nullptr;
  Thread* creator = current_;
  Thread& t = NewThread(stackSize);
  t.startAddress = start;
  // A thread created suspended starts with a count of 1, so one Resume lets it run.
  t.suspendCount = suspended ? 1 : 0;
  SetUpStaticTls(t);
  std::vector<Module*> attach;
  for (auto& m : modules_) attach.push_back(m.get());
  QueueInitCalls(t, 2, attach);
  // Push and SetReg act on the active context, so the new thread is activated to build its first
  // frame and the creator is restored afterwards. The frame holds parameter, then start, then a
  // zero in the return-address slot, with EIP at MirelThreadStart.
  Activate(t);
  Push(parameter);
  Push(start);
  Push(0);
  SetReg(UC_X86_REG_EIP, threadStart);
  if (creator) Activate(*creator);
  if (options_.debugged) Queue(CreateThreadEvent(t));
  return &t;
}

void Machine::ExitThread(uint32_t exitCode) {
  Thread& t = *current_;
  t.exited = true;
  t.exitCode = exitCode;
  cpu_->Stop();
  // The caller is already marked exited, so last is true only when no thread is left running. In
  // that case the process ends and no thread-exit event is queued.
  bool last = std::none_of(threads_.begin(), threads_.end(), [](auto& o) { return !o->exited; });
  if (last) {
    EndProcess(exitCode);
    return;
  }
  if (options_.debugged) {
    DEBUG_EVENT e = NewEvent(EXIT_THREAD_DEBUG_EVENT);
    e.ExitThread.dwExitCode = exitCode;
    Queue(e);
  }
}

void Machine::Block(std::function<bool()> ready, std::optional<Clock::time_point> wakeAt,
                    std::function<void()> timedOut) {
  // Requires a current thread. The condition, the optional deadline and the timeout action are
  // stored on that thread and the CPU is stopped; nothing in this method evaluates them.
  current_->ready = std::move(ready);
  current_->wakeAt = wakeAt;
  current_->timedOut = std::move(timedOut);
  cpu_->Stop();
}

uint32_t Machine::Suspend(Thread& thread) {
  // Returns the count from before the increment, or 0xFFFFFFFF for a thread that has exited or
  // whose count is already 127.
  if (thread.exited || thread.suspendCount >= kMaxSuspendCount) return 0xFFFFFFFF;
  return thread.suspendCount++;
}

uint32_t Machine::Resume(Thread& thread) {
  if (thread.exited) return 0xFFFFFFFF;
  uint32_t previous = thread.suspendCount;
  // A count of zero stays zero. The return value is still the count before the call, so 0 means
  // the thread was not suspended.
  if (previous) --thread.suspendCount;
  return previous;
}

bool Machine::SelectorEntry(Thread& thread, uint32_t selector, LDT_ENTRY& entry) {
  // Only indexes 1 to 3 with bit 2 clear are described. Example: 0x1B gives index 3, the thread
  // block, while 0x1F has bit 2 set and is refused.
  uint32_t index = (selector & 0xFFFF) >> 3;
  if (index < 1 || index > 3 || (selector & 4)) return false;
  // Every thread sees its own block through the one FS selector.
  uint32_t base = index == 3 ? thread.teb : 0;
  uint32_t limit = index == 3 ? 0xFFF : 0xFFFFF;
  uint8_t access = index == 1 ? 0x9B : 0x93;
  uint8_t flags = index == 3 ? 0x4 : 0xC;
  entry.LimitLow = static_cast<uint16_t>(limit & 0xFFFF);
  entry.BaseLow = static_cast<uint16_t>(base & 0xFFFF);
  entry.BaseMid = static_cast<uint8_t>(base >> 16);
  entry.Flags1 = access;
  // The top nibble of the limit shares a byte with the flags. A limit of 0xFFFFF with flags 0xC
  // gives 0xCF, and the block's 0xFFF with 0x4 gives 0x40.
  entry.Flags2 = static_cast<uint8_t>(((limit >> 16) & 0xF) | (flags << 4));
  entry.BaseHi = static_cast<uint8_t>(base >> 24);
  return true;
}

void Machine::SetUpStaticTls(Thread& thread) {
  Module* main = MainModule();
  // The directory must hold at least 24 bytes, the six 32-bit words read below.
  if (!main || main->image.tlsRva == 0 || main->image.tlsSize < 24) return;
  try {
    uint32_t dir[6];
    Read(main->base + main->image.tlsRva, dir, sizeof dir);
    uint32_t start = dir[0], end = dir[1], indexAddress = dir[2], zeroFill = dir[4];
    // These bounds keep the copied template and the zero fill each at or under 1 MiB.
    if (end < start || end - start > 0x100000 || zeroFill > 0x100000) return;
    uint32_t size = end - start;
    auto block = heap_.Allocate(size + zeroFill);
    auto slots = heap_.Allocate(4 * 64);
    if (!block || !slots) return;
    // The vector starts zeroed, so the zeroFill bytes after the template are written as zeros.
    // Example: a 0x10-byte template with zeroFill 8 gives a 24-byte block.
    std::vector<uint8_t> bytes(size + zeroFill);
    Read(start, bytes.data(), size);
    cpu_->Write(*block, bytes.data(), bytes.size());
    std::vector<uint8_t> zeros(4 * 64);
    cpu_->Write(*slots, zeros.data(), zeros.size());
    // Slot 0 of the 64-entry table points at the block, and the table's address goes into the
    // thread block at 0x2C. The program's index variable is set to 0 so that it names slot 0.
    cpu_->Write(*slots, &*block, 4);
    cpu_->Write(thread.teb + 0x2C, &*slots, 4);
    if (indexAddress) {
      uint32_t zero = 0;
      cpu_->Write(indexAddress, &zero, 4);
    }
  } catch (const GuestFault&) {
    // A damaged TLS directory leaves the program without static TLS.
  }
}

void Machine::QueueInitCalls(Thread& thread, uint32_t reason, const std::vector<Module*>& modules) {
  for (Module* m : modules) {
    if (m->system) continue;
    if (m->image.tlsRva && m->image.tlsSize >= 24) {
      try {
        // The word at offset 12 of the TLS directory is the address of a zero-terminated callback
        // list. At most 64 callbacks are queued, and a fault while reading keeps those already
        // found.
        uint32_t callbacks = U32(m->base + m->image.tlsRva + 12);
        for (int i = 0; callbacks && i < 64; ++i) {
          uint32_t fn = U32(callbacks + 4 * i);
          if (!fn) break;
          thread.initCalls.push_back({fn, m->base, reason});
        }
      } catch (const GuestFault&) {
      }
    }
    // A DLL's entry point is queued after its own TLS callbacks, in module order.
    if (m->image.IsDll() && m->entry) thread.initCalls.push_back({m->entry, m->base, reason});
  }
}

}  // namespace mirel::emu
