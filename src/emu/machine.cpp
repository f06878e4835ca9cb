/*
 * Runs one emulated 32-bit Windows process: it owns the processor, guest memory and heap, loads
 * the program and its DLLs, and shares the processor among guest threads one slice at a time on
 * the calling host thread. Run delivers queued debug events first; otherwise it picks a runnable
 * thread and runs a slice, whose stop becomes a host call, an interrupt or a fault. Interrupts and
 * faults become exceptions that go to the debugger, if one is attached, and then to kernel32's
 * dispatcher on the guest stack. Each Event result holds a continuation that Continue must run
 * before Run moves on.
 */
#include "emu/machine.h"

#include <unicorn/unicorn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "emu/command_line.h"
#include "emu/host_functions.h"

namespace mirel::emu {
namespace {

constexpr uint32_t kUserFlags = 0x00240DD5;  // CF PF AF ZF SF TF DF OF AC ID
constexpr uint32_t kTimeSliceInstructions = 200000;

}  // namespace

// Members are built in declaration order, and memory_ needs *cpu_ while heap_ needs memory_, so
// the class must keep the order cpu_, memory_, heap_.
Machine::Machine(const MachineOptions& options, std::unique_ptr<Processor> cpu)
    : options_(options), cpu_(std::move(cpu)), memory_(*cpu_), heap_(memory_) {}

Machine::~Machine() = default;

std::unique_ptr<Machine> Machine::Create(const MachineOptions& options, std::string& error,
                                         uint32_t* errorCode) {
  auto cpu = options.processor ? options.processor() : MakeEmulatedProcessor();
  if (!cpu) {
    error = "the processor cannot be started";
    if (errorCode) *errorCode = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  std::unique_ptr<Machine> machine(new Machine(options, std::move(cpu)));
  if (!machine->Start(error)) {
    if (errorCode) *errorCode = machine->loadError_;
    return nullptr;
  }
  return machine;
}

// ---------------------------------------------------------------- processor set-up

bool Machine::SetUpCpu(std::string& error) {
  if (!memory_.Allocate(kGdt, kPageSize, PAGE_READONLY, MEM_PRIVATE)) {
    error = "no room for the descriptor table";
    return false;
  }
  return cpu_->Prepare(kGdt);
}

bool Machine::Start(std::string& error) {
  if (!SetUpCpu(error)) return false;
  runtime_.argv = SplitCommandLine(options_.commandLine);
  if (runtime_.argv.empty()) {
    error = "no program named";
    loadError_ = ERROR_FILE_NOT_FOUND;
    return false;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  // An empty directory means the host's current one; if that lookup fails, ec absorbs the error
  // and the path is empty.
  runtime_.currentDirectory =
      options_.directory.empty() ? fs::current_path(ec).string() : options_.directory;
  fs::path program = runtime_.argv[0];
  if (program.is_relative()) program = fs::path(runtime_.currentDirectory) / program;
  // .exe is added only when the name neither exists nor has an extension, so prog.com stays as
  // given.
  if (!fs::exists(program, ec) && program.extension().empty()) program += ".exe";
  if (!memory_.Allocate(kPeb, kPageSize, PAGE_READWRITE, MEM_PRIVATE)) {
    error = "no room for the process block";
    return false;
  }
  uint8_t beingDebugged = options_.debugged ? 1 : 0;
  // Byte 2 of the process block is the being-debugged flag, and the main image base goes at offset
  // 8 below.
  cpu_->Write(kPeb + 2, &beingDebugged, 1);

  // loadedNow_ collects the DLLs that loading the main module brings in, so they can get init
  // calls ahead of the main module's.
  loadedNow_.clear();
  Module* main = LoadModule(program.string(), true, 0, error);
  if (!main) return false;
  uint32_t imageBase = main->base;
  cpu_->Write(kPeb + 8, &imageBase, 4);

  Thread& thread = NewThread(main->image.sizeOfStackReserve);
  // Events queued while loading carry thread id 0, because no thread was current then; they now
  // name the first thread.
  for (auto& pending : events_) pending.event.dwThreadId = thread.id;
  SetUpStaticTls(thread);
  std::vector<Module*> init = loadedNow_;
  init.push_back(main);
  QueueInitCalls(thread, 1, init);

  // The first thread starts in kernel32's process start-up, which calls the entry point.
  Activate(thread);
  uint32_t start = SystemExport("kernel32.dll", "MirelProcessStart");
  if (!start) {
    error = "kernel32.dll of the emulator is missing its start-up";
    return false;
  }
  // The start-up routine is entered as if called with the entry point as its one argument and 0 as
  // its return address: [esp] = 0 and [esp+4] = entry.
  Push(main->base + main->image.entryRva);
  Push(0);
  SetReg(UC_X86_REG_EIP, start);
  thread.startAddress = main->base + main->image.entryRva;

  // It goes in front so the create-process event comes before any event queued while loading.
  if (options_.debugged) events_.push_front(Pending{CreateProcessEvent(), {}});
  return true;
}

DEBUG_EVENT Machine::CreateProcessEvent() {
  Thread& thread = *threads_.front();
  Module* main = MainModule();
  processHandle_ = nextHandle_;
  nextHandle_ += 4;
  fileHandle_ = nextHandle_;
  nextHandle_ += 4;
  DEBUG_EVENT e = NewEvent(CREATE_PROCESS_DEBUG_EVENT);
  e.dwThreadId = thread.id;
  auto& info = e.CreateProcessInfo;
  info.hFile = fileHandle_;
  info.hProcess = processHandle_;
  info.hThread = thread.handle;
  info.lpBaseOfImage = main->base;
  info.dwDebugInfoFileOffset = main->image.pointerToSymbolTable;
  info.nDebugInfoSize = main->image.numberOfSymbols;
  info.lpThreadLocalBase = thread.teb;
  info.lpStartAddress = thread.startAddress;
  info.lpImageName = main->namePointer;
  return e;
}

DEBUG_EVENT Machine::LoadDllEvent(const Module& module) {
  DEBUG_EVENT e = NewEvent(LOAD_DLL_DEBUG_EVENT);
  e.LoadDll.lpBaseOfDll = module.base;
  e.LoadDll.dwDebugInfoFileOffset = module.image.pointerToSymbolTable;
  e.LoadDll.nDebugInfoSize = module.image.numberOfSymbols;
  e.LoadDll.lpImageName = module.namePointer;
  return e;
}

DEBUG_EVENT Machine::CreateThreadEvent(const Thread& thread) {
  DEBUG_EVENT e = NewEvent(CREATE_THREAD_DEBUG_EVENT);
  e.dwThreadId = thread.id;
  e.CreateThread.hThread = thread.handle;
  e.CreateThread.lpThreadLocalBase = thread.teb;
  e.CreateThread.lpStartAddress = thread.startAddress;
  return e;
}

// A debugger arriving late sees what it would have seen from the start: the process, its
// threads and DLLs, then a breakpoint that stops the program for it.
void Machine::AttachDebugger() {
  if (options_.debugged || exiting_) return;
  options_.debugged = true;
  uint8_t beingDebugged = 1;
  cpu_->Write(kPeb + 2, &beingDebugged, 1);
  uint32_t mainId = threads_.front()->id;
  std::vector<DEBUG_EVENT> events{CreateProcessEvent()};
  // The first thread is covered by the create-process event, and exited threads are left out.
  for (auto& t : threads_)
    if (t.get() != threads_.front().get() && !t->exited) events.push_back(CreateThreadEvent(*t));
  for (auto& m : modules_)
    if (m.get() != MainModule()) events.push_back(LoadDllEvent(*m));
  DEBUG_EVENT stop = NewEvent(EXCEPTION_DEBUG_EVENT);
  stop.Exception.ExceptionRecord.ExceptionCode = EXCEPTION_BREAKPOINT;
  stop.Exception.ExceptionRecord.ExceptionAddress = SystemExport("kernel32.dll", "DbgBreakPoint");
  stop.Exception.dwFirstChance = 1;
  events.push_back(stop);
  for (DEBUG_EVENT& e : events) {
    // Every event except a thread creation is attributed to the main thread, whichever thread is
    // current.
    if (e.dwDebugEventCode != CREATE_THREAD_DEBUG_EVENT) e.dwThreadId = mainId;
    events_.push_back(Pending{e, {}});
  }
  cpu_->Stop();
}

// ---------------------------------------------------------------- guest memory

void Machine::Read(uint32_t address, void* buffer, size_t size) {
  // The memory map is checked before the processor is touched; a failure throws GuestFault, which
  // HandleHostCall turns into an access violation at the stub.
  if (size == 0) return;
  if (!memory_.Accessible(address, static_cast<uint32_t>(size), false) ||
      !cpu_->Read(address, buffer, size))
    throw GuestFault{address, false};
}

void Machine::Write(uint32_t address, const void* buffer, size_t size) {
  if (size == 0) return;
  if (!memory_.Accessible(address, static_cast<uint32_t>(size), true) ||
      !cpu_->Write(address, buffer, size))
    throw GuestFault{address, true};
}

uint32_t Machine::U32(uint32_t address) {
  uint32_t v;
  Read(address, &v, 4);
  return v;
}

void Machine::PutU32(uint32_t address, uint32_t value) { Write(address, &value, 4); }

std::string Machine::String(uint32_t address, size_t max) {
  std::string s;
  char chunk[256];
  while (s.size() < max) {
    // Read up to the end of the page so that a string ending just before a hole is fine.
    uint32_t at = address + static_cast<uint32_t>(s.size());
    // Each read stops at the page end: with at 16 bytes below a page boundary, only 16 bytes are
    // read, so a string that ends before an unmapped page never touches that page.
    uint32_t n = std::min<uint32_t>(sizeof chunk, kPageSize - (at & (kPageSize - 1)));
    Read(at, chunk, n);
    for (uint32_t i = 0; i < n; ++i) {
      // A string that reaches max characters is cut there, whether or not a terminator follows.
      if (chunk[i] == 0 || s.size() >= max) return s;
      s.push_back(chunk[i]);
    }
  }
  return s;
}

std::u16string Machine::WideString(uint32_t address, size_t max) {
  std::u16string s;
  for (;;) {
    uint16_t c;
    Read(address + 2 * static_cast<uint32_t>(s.size()), &c, 2);
    if (c == 0 || s.size() >= max) return s;
    s.push_back(static_cast<char16_t>(c));
  }
}

uint32_t Machine::Reg(int ucRegister) { return cpu_->Reg(ucRegister); }

void Machine::SetReg(int ucRegister, uint32_t value) { cpu_->SetReg(ucRegister, value); }

void Machine::Push(uint32_t value) {
  uint32_t esp = Reg(UC_X86_REG_ESP) - 4;
  PutU32(esp, value);
  SetReg(UC_X86_REG_ESP, esp);
}

uint32_t Machine::PushBytes(const void* data, size_t size) {
  // The new top is rounded down to 4 bytes: with ESP at 0x1000 and 6 bytes of data it becomes
  // 0xFF8, leaving 2 bytes of padding above the data.
  uint32_t esp = (Reg(UC_X86_REG_ESP) - static_cast<uint32_t>(size)) & ~3u;
  Write(esp, data, size);
  SetReg(UC_X86_REG_ESP, esp);
  return esp;
}

void Machine::Output(int fd, std::string_view text) {
  // An output callback in the options takes all text. Otherwise partial writes are retried, and an
  // error or a zero-byte write drops the rest.
  if (options_.output) {
    options_.output(fd, text);
    return;
  }
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

uint32_t Machine::SetLastError(uint32_t error) {
  // The code goes at offset 0x34 of the current thread's TEB; with no current thread it is only
  // returned.
  if (current_) cpu_->Write(current_->teb + 0x34, &error, 4);
  return error;
}

// ---------------------------------------------------------------- running

void Machine::Interrupt() {
  interrupted_ = true;
  cpu_->Stop();
}

RunResult Machine::Run(DEBUG_EVENT& event) {
  for (;;) {
    // Until Continue answers the last event, Run keeps returning Event without running anything.
    if (continuation_) return RunResult::Event;
    if (!events_.empty()) {
      Pending p = std::move(events_.front());
      events_.pop_front();
      event = p.event;
      // Every delivered event leaves a continuation, an empty one if it had none, so the check
      // above holds.
      continuation_ = p.afterwards ? std::move(p.afterwards) : [](uint32_t) {};
      return RunResult::Event;
    }
    if (finished_) return RunResult::Finished;
    if (interrupted_.exchange(false)) return RunResult::Interrupted;
    Thread* thread = PickThread();
    if (!thread) return RunResult::Idle;
    RunSlice();
  }
}

void Machine::Continue(uint32_t status) {
  // The continuation is moved out and cleared before it runs, so it may queue new events or raise
  // another exception.
  auto afterwards = std::move(continuation_);
  continuation_ = nullptr;
  if (afterwards) afterwards(status);
}

std::optional<Clock::time_point> Machine::NextWake() const {
  std::optional<Clock::time_point> wake;
  for (auto& t : threads_)
    if (!t->exited && t->suspendCount == 0 && t->wakeAt && (!wake || *t->wakeAt < *wake))
      wake = t->wakeAt;
  return wake;
}

Thread* Machine::PickThread() {
  size_t n = threads_.size();
  auto now = Clock::now();
  // Threads are tried round robin from nextPick_. A blocked thread is activated before its check
  // runs, since a check or a timeout callback may set that thread's EAX through the processor.
  for (size_t k = 0; k < n; ++k) {
    Thread& t = *threads_[(nextPick_ + k) % n];
    if (t.exited || t.suspendCount > 0) continue;
    if (t.ready || t.wakeAt) {
      Activate(t);
      bool ready = false;
      try {
        ready = t.ready && t.ready();
      } catch (const GuestFault&) {
        ready = true;  // what it waited on is gone: let the thread run into it
      }
      if (ready) {
        t.ready = nullptr;
        t.wakeAt.reset();
        t.timedOut = nullptr;
      } else if (t.wakeAt && now >= *t.wakeAt) {
        // Once the wake time has passed, the timeout callback sets the result and the wait is
        // dropped.
        if (t.timedOut) t.timedOut();
        t.ready = nullptr;
        t.wakeAt.reset();
        t.timedOut = nullptr;
      } else {
        continue;
      }
    }
    // The next search begins just after this thread. It is activated here because a thread without
    // a wait check was not activated above.
    nextPick_ = (nextPick_ + k + 1) % n;
    Activate(t);
    return &t;
  }
  return nullptr;
}

void Machine::RunSlice() {
  // Other threads that may run (or wake) need the processor back after a slice.
  bool shared = std::count_if(threads_.begin(), threads_.end(), [&](auto& t) {
                  return t.get() != current_ && !t->exited && t->suspendCount == 0;
                }) > 0;
  Thread* thread = current_;
  // Only when another live, unsuspended thread exists is the slice limited to
  // kTimeSliceInstructions; otherwise 0 is passed.
  ProcessorStop stop = cpu_->Run(shared ? kTimeSliceInstructions : 0);
  // If the active thread changed during the run, the stop is dropped rather than charged to
  // another thread.
  if (current_ != thread) return;
  EXCEPTION_RECORD r;
  r.ExceptionAddress = Reg(UC_X86_REG_EIP);
  switch (stop.kind) {
    case StopKind::None:
      return;
    case StopKind::HostCall:
      HandleHostCall(stop.address);
      return;
    case StopKind::Interrupt:
      HandleInterrupt(stop.intno);
      return;
    case StopKind::MemoryFault:
      HandleMemoryFault(stop);
      return;
    case StopKind::Watch:
      // The low four bits of DR6 are replaced with those from the stop, and its other bits are
      // kept.
      current_->dr6 = (current_->dr6 & ~0xFu) | stop.dr6;
      r.ExceptionCode = EXCEPTION_SINGLE_STEP;
      break;
    case StopKind::InvalidInstruction:
      r.ExceptionCode = EXCEPTION_ILLEGAL_INSTRUCTION;
      break;
    case StopKind::Failed:
      r.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
      r.NumberParameters = 2;
      r.ExceptionInformation[1] = r.ExceptionAddress;
      break;
  }
  RaiseException(r);
}

void Machine::HandleInterrupt(uint32_t intno) {
  uint32_t eip = Reg(UC_X86_REG_EIP);
  EXCEPTION_RECORD r;
  r.ExceptionAddress = eip;
  switch (intno) {
    case 0x80:
      // int 0x80 is two bytes long, so EIP - 2 is the instruction's own address, which is the key
      // the host stubs are kept under.
      if (hostStubs_.count(eip - 2)) {
        HandleHostCall(eip - 2);
        return;
      }
      r.ExceptionAddress = eip - 2;
      r.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
      r.NumberParameters = 2;
      r.ExceptionInformation[1] = 0xFFFFFFFF;
      break;
    case 3:
      r.ExceptionCode = EXCEPTION_BREAKPOINT;
      r.ExceptionAddress = eip - 1;
      r.NumberParameters = 1;
      break;
    case 1:
      // The trap flag goes after one trap, as the system clears it for the debugger.
      SetReg(UC_X86_REG_EFLAGS, Reg(UC_X86_REG_EFLAGS) & ~kTrapFlag);
      current_->dr6 |= kDr6SingleStep;
      r.ExceptionCode = EXCEPTION_SINGLE_STEP;
      break;
    case 0:
      r.ExceptionCode = EXCEPTION_INT_DIVIDE_BY_ZERO;
      break;
    case 4:
      r.ExceptionCode = EXCEPTION_INT_OVERFLOW;
      break;
    case 5:
      r.ExceptionCode = 0xC000008C;  // array bounds exceeded
      break;
    case 6:
      r.ExceptionCode = EXCEPTION_ILLEGAL_INSTRUCTION;
      break;
    default:
      // Any other software interrupt is a protection fault in user mode.
      r.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
      r.NumberParameters = 2;
      r.ExceptionInformation[1] = 0xFFFFFFFF;
      break;
  }
  RaiseException(r);
}

void Machine::HandleMemoryFault(const ProcessorStop& stop) {
  EXCEPTION_RECORD r;
  r.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
  r.ExceptionAddress = Reg(UC_X86_REG_EIP);
  r.NumberParameters = 2;
  r.ExceptionInformation[0] = stop.access;
  r.ExceptionInformation[1] = stop.address;
  // Running into the guard below the stack is the system's stack overflow.
  uint32_t limit = current_->stackLimit;
  // Only addresses within kStackGuard bytes below stackLimit count as a stack overflow; any lower
  // fault stays an access violation.
  if (stop.address < limit && stop.address >= limit - kStackGuard)
    r.ExceptionCode = EXCEPTION_STACK_OVERFLOW;
  RaiseException(r);
}

void Machine::HandleHostCall(uint32_t stub) {
  HostFunction function = hostStubs_.at(stub);
  Thread* thread = current_;
  HostCall call(*this, Reg(UC_X86_REG_ESP));
  bool returns = true;
  try {
    function(call);
  } catch (const GuestFault& fault) {
    EXCEPTION_RECORD r;
    r.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    r.ExceptionAddress = stub;
    r.NumberParameters = 2;
    r.ExceptionInformation[0] = fault.write ? 1 : 0;
    r.ExceptionInformation[1] = fault.address;
    SetReg(UC_X86_REG_EIP, stub);
    RaiseException(r);
    returns = false;
  }
  // The result goes to EAX only if the same thread is still active, alive and not blocked, and the
  // function set a result; a blocked call writes its own result later.
  if (returns && current_ == thread && !thread->exited && !thread->ready && !thread->wakeAt &&
      call.Result())
    SetReg(UC_X86_REG_EAX, *call.Result());
}

// ---------------------------------------------------------------- exceptions

void Machine::RaiseException(const EXCEPTION_RECORD& record) {
  Thread* thread = current_;
  // The debugger sees a first-chance exception first. The callback activates the thread again,
  // because another thread may be active when the answer comes. DBG_CONTINUE resumes the thread as
  // it is; any other status sends the exception to the guest's dispatcher.
  ReportException(record, true, [this, record, thread](uint32_t status) {
    if (thread->exited || exiting_) return;
    Activate(*thread);
    if (status == DBG_CONTINUE) return;
    DispatchToGuest(record);
  });
}

void Machine::ReportException(const EXCEPTION_RECORD& record, bool firstChance,
                              std::function<void(uint32_t)> afterwards) {
  // Without a debugger the callback runs at once as not handled, so RaiseException goes straight
  // to the guest dispatch.
  if (!options_.debugged) {
    afterwards(DBG_EXCEPTION_NOT_HANDLED);
    return;
  }
  DEBUG_EVENT e = NewEvent(EXCEPTION_DEBUG_EVENT);
  e.Exception.ExceptionRecord = record;
  e.Exception.dwFirstChance = firstChance ? 1 : 0;
  Queue(e, std::move(afterwards));
}

void Machine::DispatchToGuest(const EXCEPTION_RECORD& record) {
  CONTEXT context = CaptureContext();
  uint32_t dispatcher = SystemExport("kernel32.dll", "MirelDispatchException");
  try {
    // The trap flag is cleared so the dispatcher does not trap on its own first instruction; the
    // captured context keeps the flag for resumption.
    SetReg(UC_X86_REG_EFLAGS, Reg(UC_X86_REG_EFLAGS) & ~kTrapFlag);
    // The context and then the record are copied onto the guest stack, followed by their addresses
    // and a zero return address: [esp] = 0, [esp+4] = record and [esp+8] = context.
    uint32_t contextAddress = PushBytes(&context, sizeof context);
    uint32_t recordAddress = PushBytes(&record, sizeof record);
    Push(contextAddress);
    Push(recordAddress);
    Push(0);
    SetReg(UC_X86_REG_EIP, dispatcher);
  } catch (const GuestFault&) {
    // No stack left to run the program's handlers on: the exception stays unhandled.
    ApplyContext(context, CONTEXT_FULL);
    // The registers were restored from the capture just above, undoing any pushes; the
    // second-chance report then ends the process with the exception code, whatever the debugger
    // answers.
    ReportException(record, false, [this, record](uint32_t) {
      fatal_ = record;
      EndProcess(record.ExceptionCode);
    });
  }
}

void Machine::ContinueFromGuestContext(uint32_t contextAddress) {
  CONTEXT context;
  Read(contextAddress, &context, sizeof context);
  // Control and integer registers are always applied, plus any other groups named in the guest
  // context's own flags.
  ApplyContext(context, context.ContextFlags | CONTEXT_CONTROL | CONTEXT_INTEGER);
}

void Machine::Unhandled(uint32_t recordAddress, uint32_t contextAddress) {
  EXCEPTION_RECORD record;
  CONTEXT context;
  Read(recordAddress, &record, sizeof record);
  Read(contextAddress, &context, sizeof context);
  record.NumberParameters = std::min<uint32_t>(record.NumberParameters, kExceptionMaximumParameters);
  ApplyContext(context, CONTEXT_CONTROL | CONTEXT_INTEGER);
  Thread* thread = current_;
  // This is the second chance: continuing resumes the thread on the restored context. Any other
  // answer, or a thread or process already ending, ends the process with the exception code as its
  // exit code.
  ReportException(record, false, [this, record, thread](uint32_t status) {
    if (status == DBG_CONTINUE && !thread->exited && !exiting_) {
      Activate(*thread);
      return;
    }
    fatal_ = record;
    EndProcess(record.ExceptionCode);
  });
}

// ---------------------------------------------------------------- debug events

DEBUG_EVENT Machine::NewEvent(uint32_t code) {
  DEBUG_EVENT e;
  e.dwDebugEventCode = code;
  e.dwProcessId = kProcessId;
  e.dwThreadId = current_ ? current_->id : 0;
  return e;
}

void Machine::Queue(DEBUG_EVENT event, std::function<void(uint32_t)> afterwards) {
  // Without a debugger the callback runs at once as if continued. With one, the event waits in the
  // queue and the processor is stopped so Run returns it.
  if (!options_.debugged) {
    if (afterwards) afterwards(DBG_CONTINUE);
    return;
  }
  events_.push_back(Pending{event, std::move(afterwards)});
  cpu_->Stop();
}

void Machine::OutputDebugString(uint32_t address, uint32_t length, bool unicode) {
  if (!options_.debugged) return;
  DEBUG_EVENT e = NewEvent(OUTPUT_DEBUG_STRING_EVENT);
  e.DebugString.lpDebugStringData = address;
  e.DebugString.fUnicode = unicode ? 1 : 0;
  e.DebugString.nDebugStringLength = static_cast<uint16_t>(std::min<uint32_t>(length, 0xFFFF));
  Queue(e);
}

void Machine::EndProcess(uint32_t exitCode) {
  // Only the first call counts, and it marks all threads exited so none is picked again. With a
  // debugger, Run reports Finished only after the exit-process event is answered.
  if (exiting_) return;
  exiting_ = true;
  exitCode_ = exitCode;
  for (auto& t : threads_) t->exited = true;
  if (!options_.debugged) {
    finished_ = true;
    return;
  }
  DEBUG_EVENT e = NewEvent(EXIT_PROCESS_DEBUG_EVENT);
  e.ExitProcess.dwExitCode = exitCode;
  Queue(e, [this](uint32_t) { finished_ = true; });
}

void Machine::ExitProcess(uint32_t exitCode) {
  EndProcess(exitCode);
  // Stopping the processor ends the running slice.
  cpu_->Stop();
}

void Machine::Terminate(uint32_t exitCode) {
  // Pending events and any unanswered continuation are dropped, so the debugger is not asked about
  // them again.
  events_.clear();
  continuation_ = nullptr;
  if (exiting_) {
    finished_ = true;  // its exit was reported already
    return;
  }
  EndProcess(exitCode);
}

// ---------------------------------------------------------------- contexts

CONTEXT Machine::CaptureContext() {
  // Debug registers come from the thread's saved state and the rest from the processor; fields not
  // set here, such as the floating-point area, stay zero.
  CONTEXT c{};
  c.ContextFlags = CONTEXT_ALL;
  c.Dr0 = current_->dr[0];
  c.Dr1 = current_->dr[1];
  c.Dr2 = current_->dr[2];
  c.Dr3 = current_->dr[3];
  c.Dr6 = current_->dr6;
  c.Dr7 = current_->dr7;
  c.SegGs = Reg(UC_X86_REG_GS);
  c.SegFs = Reg(UC_X86_REG_FS);
  c.SegEs = Reg(UC_X86_REG_ES);
  c.SegDs = Reg(UC_X86_REG_DS);
  c.Edi = Reg(UC_X86_REG_EDI);
  c.Esi = Reg(UC_X86_REG_ESI);
  c.Ebx = Reg(UC_X86_REG_EBX);
  c.Edx = Reg(UC_X86_REG_EDX);
  c.Ecx = Reg(UC_X86_REG_ECX);
  c.Eax = Reg(UC_X86_REG_EAX);
  c.Ebp = Reg(UC_X86_REG_EBP);
  c.Eip = Reg(UC_X86_REG_EIP);
  c.SegCs = Reg(UC_X86_REG_CS);
  c.EFlags = Reg(UC_X86_REG_EFLAGS);
  c.Esp = Reg(UC_X86_REG_ESP);
  c.SegSs = Reg(UC_X86_REG_SS);
  return c;
}

void Machine::ApplyContext(const CONTEXT& c, uint32_t flags) {
  // Segment registers keep their flat descriptors: a context cannot move them.
  if ((flags & CONTEXT_CONTROL) == CONTEXT_CONTROL) {
    SetReg(UC_X86_REG_EBP, c.Ebp);
    SetReg(UC_X86_REG_EIP, c.Eip);
    SetReg(UC_X86_REG_ESP, c.Esp);
    // Only the user-settable bits come from the context, and bit 1, which is always set on x86, is
    // forced on: a context EFlags of 0 still yields 2 plus the processor's other bits.
    uint32_t eflags = (Reg(UC_X86_REG_EFLAGS) & ~kUserFlags) | (c.EFlags & kUserFlags) | 2;
    SetReg(UC_X86_REG_EFLAGS, eflags);
  }
  if ((flags & CONTEXT_INTEGER) == CONTEXT_INTEGER) {
    SetReg(UC_X86_REG_EDI, c.Edi);
    SetReg(UC_X86_REG_ESI, c.Esi);
    SetReg(UC_X86_REG_EBX, c.Ebx);
    SetReg(UC_X86_REG_EDX, c.Edx);
    SetReg(UC_X86_REG_ECX, c.Ecx);
    SetReg(UC_X86_REG_EAX, c.Eax);
  }
  if ((flags & CONTEXT_DEBUG_REGISTERS) == CONTEXT_DEBUG_REGISTERS) {
    current_->dr[0] = c.Dr0;
    current_->dr[1] = c.Dr1;
    current_->dr[2] = c.Dr2;
    current_->dr[3] = c.Dr3;
    current_->dr6 = c.Dr6;
    current_->dr7 = c.Dr7;
    // The processor gets the new breakpoints at once, since this is the active thread.
    cpu_->SetDebugRegisters(current_->dr, current_->dr7);
  }
}

bool Machine::GetContext(Thread& thread, CONTEXT& context) {
  if (thread.exited) return false;
  Activate(thread);
  uint32_t flags = context.ContextFlags;
  CONTEXT full = CaptureContext();
  if ((flags & CONTEXT_CONTROL) == CONTEXT_CONTROL) {
    context.Ebp = full.Ebp, context.Eip = full.Eip, context.SegCs = full.SegCs;
    context.EFlags = full.EFlags, context.Esp = full.Esp, context.SegSs = full.SegSs;
  }
  if ((flags & CONTEXT_INTEGER) == CONTEXT_INTEGER) {
    context.Edi = full.Edi, context.Esi = full.Esi, context.Ebx = full.Ebx;
    context.Edx = full.Edx, context.Ecx = full.Ecx, context.Eax = full.Eax;
  }
  if ((flags & CONTEXT_SEGMENTS) == CONTEXT_SEGMENTS) {
    context.SegGs = full.SegGs, context.SegFs = full.SegFs;
    context.SegEs = full.SegEs, context.SegDs = full.SegDs;
  }
  if ((flags & CONTEXT_DEBUG_REGISTERS) == CONTEXT_DEBUG_REGISTERS) {
    context.Dr0 = full.Dr0, context.Dr1 = full.Dr1, context.Dr2 = full.Dr2;
    context.Dr3 = full.Dr3, context.Dr6 = full.Dr6, context.Dr7 = full.Dr7;
  }
  // Floating-point state is not captured, so a request for it gets zeros.
  if ((flags & CONTEXT_FLOATING_POINT) == CONTEXT_FLOATING_POINT)
    std::memset(context.FloatSave, 0, sizeof context.FloatSave);
  return true;
}

bool Machine::SetContext(Thread& thread, const CONTEXT& context) {
  if (thread.exited) return false;
  Activate(thread);
  ApplyContext(context, context.ContextFlags);
  return true;
}

// ---------------------------------------------------------------- debugger memory access

bool Machine::ReadMemory(uint32_t address, void* buffer, size_t size, size_t* done) {
  size_t n = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  // Memory is copied a page at a time, stopping at the first inaccessible page; done gets the
  // number of bytes copied so far.
  while (n < size) {
    uint32_t at = address + static_cast<uint32_t>(n);
    size_t chunk = std::min<size_t>(size - n, kPageSize - (at & (kPageSize - 1)));
    if (!memory_.Accessible(at, static_cast<uint32_t>(chunk), false) ||
        !cpu_->Read(at, out + n, chunk))
      break;
    n += chunk;
  }
  if (done) *done = n;
  return n == size;
}

bool Machine::WriteMemory(uint32_t address, const void* buffer, size_t size, size_t* done) {
  size_t n = 0;
  auto* in = static_cast<const uint8_t*>(buffer);
  while (n < size) {
    uint32_t at = address + static_cast<uint32_t>(n);
    size_t chunk = std::min<size_t>(size - n, kPageSize - (at & (kPageSize - 1)));
    // Like the system, the debugger may write to any page the program could read.
    if (!memory_.Accessible(at, static_cast<uint32_t>(chunk), false) ||
        !cpu_->Write(at, in + n, chunk))
      break;
    n += chunk;
  }
  // The processor is told of the changed range even after a partial write.
  if (n) cpu_->CodeChanged(address, n);
  if (done) *done = n;
  return n == size;
}

}  // namespace mirel::emu
