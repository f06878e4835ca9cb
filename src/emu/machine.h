#pragma once
// One emulated 32-bit Windows process: the CPU (Unicorn), its memory, modules and threads,
// the exceptions the processor raises and the debug events a debugger sees. Single-threaded:
// Run() executes guest code until something must be reported; everything else is called
// between runs (or from another thread only through Interrupt()).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emu/address_space.h"
#include "emu/guest_heap.h"
#include "emu/pe_image.h"
#include "emu/processor.h"
#include "emu/runtime_state.h"
#include "platform/debug_target.h"

namespace mirel::emu {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kStackGuard = 0x10000;  // no-access bytes below every thread's stack
class HostCall;
using HostFunction = void (*)(HostCall& call);  // see host_functions.h

struct MachineOptions {
  std::string commandLine;  // the program first, as CreateProcess takes it
  std::string directory;    // start directory; empty: the host's current one
  std::string systemDir;    // where kernel32.dll and msvcrt.dll of our own live
  bool debugged = false;    // report debug events and stop for them
  // Guest console output (fd 1 or 2); unset: the host's own standard streams.
  std::function<void(int fd, std::string_view text)> output;
  // The processor that runs the program; unset: the emulator.
  ProcessorFactory processor;
};

// A DLL entry point or TLS callback still to be called by the guest (module, reason, 0).
struct InitCall {
  uint32_t function = 0;
  uint32_t module = 0;
  uint32_t reason = 0;
};

struct Thread {
  uint32_t id = 0;
  DebugHandle handle = 0;
  uint32_t teb = 0;
  uint32_t stackBase = 0;
  uint32_t stackLimit = 0;
  uint32_t startAddress = 0;
  std::unique_ptr<ProcessorContext> registers;  // saved while another thread runs
  uint32_t suspendCount = 0;
  bool exited = false;
  uint32_t exitCode = 0;
  // A blocked host call: ready() completes it and says whether the thread may go on; at
  // wakeAt it gives up with timedOut().
  std::function<bool()> ready;
  std::optional<Clock::time_point> wakeAt;
  std::function<void()> timedOut;
  uint32_t dr[4] = {};
  uint32_t dr6 = 0;
  uint32_t dr7 = 0;
  std::deque<InitCall> initCalls;
};

struct Module {
  std::string name;  // file name as found
  std::string path;
  uint32_t base = 0;
  uint32_t size = 0;
  uint32_t entry = 0;  // 0: none
  bool system = false;
  uint32_t namePointer = 0;  // guest address of a pointer to the path (for LOAD_DLL)
  PeImage image;
  std::map<std::string, uint32_t> exportsByName;
  std::map<uint32_t, uint32_t> exportsByOrdinal;
};

// A fault inside a host function: it becomes an access violation of the guest.
struct GuestFault {
  uint32_t address;
  bool write;
};

enum class RunResult { Event, Interrupted, Idle, Finished };

class Machine {
 public:
  // On failure error says why and errorCode (when given) is the system's code for it.
  static std::unique_ptr<Machine> Create(const MachineOptions& options, std::string& error,
                                         uint32_t* errorCode = nullptr);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Runs guest code. Event: event is filled and the machine waits for Continue() (until then
  // Run answers Event again without touching event). Idle: every thread waits; call again at
  // NextWake() or when something changed.
  RunResult Run(DEBUG_EVENT& event);
  void Continue(uint32_t status);
  bool AwaitingContinue() const { return static_cast<bool>(continuation_); }
  std::optional<Clock::time_point> NextWake() const;
  // From any thread: the current run stops soon and Run() returns Interrupted.
  void Interrupt();
  bool Finished() const { return finished_; }
  uint32_t ExitCode() const { return exitCode_; }
  // The exception that ended the process, when one did.
  std::optional<EXCEPTION_RECORD> FatalException() const { return fatal_; }

  // ---- debugger services
  uint32_t ProcessId() const { return kProcessId; }
  Thread* FindThread(DebugHandle handle);
  bool GetContext(Thread& thread, CONTEXT& context);
  bool SetContext(Thread& thread, const CONTEXT& context);
  bool ReadMemory(uint32_t address, void* buffer, size_t size, size_t* done);
  bool WriteMemory(uint32_t address, const void* buffer, size_t size, size_t* done);
  AddressSpace& Memory() { return memory_; }
  uint32_t Suspend(Thread& thread);
  uint32_t Resume(Thread& thread);
  bool SelectorEntry(Thread& thread, uint32_t selector, LDT_ENTRY& entry);
  void Terminate(uint32_t exitCode);
  // From now on debug events are reported, starting with those of an attach.
  void AttachDebugger();

  // ---- services for host functions (guest memory faults throw GuestFault)
  void Read(uint32_t address, void* buffer, size_t size);
  void Write(uint32_t address, const void* buffer, size_t size);
  uint32_t U32(uint32_t address);
  void PutU32(uint32_t address, uint32_t value);
  std::string String(uint32_t address, size_t max = 1 << 20);
  std::u16string WideString(uint32_t address, size_t max = 1 << 20);
  uint32_t Reg(int ucRegister);
  void SetReg(int ucRegister, uint32_t value);
  void Push(uint32_t value);
  // Puts bytes on the current thread's stack (4-byte aligned) and returns their address.
  uint32_t PushBytes(const void* data, size_t size);
  Thread& Current() { return *current_; }
  const MachineOptions& Options() const { return options_; }
  void Output(int fd, std::string_view text);
  RuntimeState& Runtime() { return runtime_; }
  GuestHeap& Heap() { return heap_; }
  uint32_t PebAddress() const { return kPeb; }
  uint32_t SetLastError(uint32_t error);
  const std::vector<std::unique_ptr<Module>>& Modules() const { return modules_; }
  Module* ModuleByBase(uint32_t base);
  Module* MainModule() { return modules_.empty() ? nullptr : modules_.front().get(); }
  std::optional<uint32_t> ExportAddress(Module& module, const std::string& name,
                                        uint32_t ordinal, int depth = 0);
  uint32_t SystemExport(std::string_view dll, std::string_view name);

  // Loads a DLL (LoadLibrary): its entry points wait in the current thread's init calls.
  Module* LoadLibrary(const std::string& name, std::string& error);
  Thread* CreateThread(uint32_t start, uint32_t parameter, uint32_t stackSize, bool suspended);
  void ExitThread(uint32_t exitCode);
  void ExitProcess(uint32_t exitCode);
  // Blocks the current thread until ready() says it may go on (checked at once, too).
  void Block(std::function<bool()> ready, std::optional<Clock::time_point> wakeAt = {},
             std::function<void()> timedOut = {});
  // An exception raised in the current thread with its registers as they are now.
  void RaiseException(const EXCEPTION_RECORD& record);
  void OutputDebugString(uint32_t address, uint32_t length, bool unicode);
  // The guest exception dispatcher is done: resume at a CONTEXT in guest memory, or give the
  // debugger its second chance.
  void ContinueFromGuestContext(uint32_t contextAddress);
  void Unhandled(uint32_t recordAddress, uint32_t contextAddress);

 private:
  static constexpr uint32_t kProcessId = 0x3A8;
  static constexpr uint32_t kPeb = 0x7FFDF000;
  static constexpr uint32_t kGdt = 0x7FFE0000;

  Machine(const MachineOptions& options, std::unique_ptr<Processor> cpu);
  bool Start(std::string& error);
  bool SetUpCpu(std::string& error);
  // Loads an image and what it imports; newly loaded DLLs are added to loadedNow_ in the
  // order their entry points must run.
  // missing collects the imports that cannot be bound; without it (at the top of a load) any
  // of them fails the load, all named in error.
  Module* LoadModule(const std::string& nameOrPath, bool isMain, int depth, std::string& error,
                     std::vector<std::string>* missing = nullptr);
  void Unload(Module* module);
  bool MapImage(Module& module, const std::vector<uint8_t>& file, std::string& error);
  bool BindImports(Module& module, int depth, std::vector<std::string>& missing,
                   std::string& error);
  std::string LocateDll(const std::string& name, bool& system) const;
  void SetUpStaticTls(Thread& thread);
  void QueueInitCalls(Thread& thread, uint32_t reason, const std::vector<Module*>& modules);
  Thread& NewThread(uint32_t stackSize);
  void Activate(Thread& thread);
  Thread* PickThread();
  void RunSlice();
  void HandleHostCall(uint32_t stub);
  void HandleInterrupt(uint32_t intno);
  void HandleMemoryFault(const ProcessorStop& stop);
  void ReportException(const EXCEPTION_RECORD& record, bool firstChance,
                       std::function<void(uint32_t)> afterwards);
  void DispatchToGuest(const EXCEPTION_RECORD& record);
  void Queue(DEBUG_EVENT event, std::function<void(uint32_t)> afterwards = {});
  DEBUG_EVENT NewEvent(uint32_t code);
  DEBUG_EVENT CreateProcessEvent();
  DEBUG_EVENT LoadDllEvent(const Module& module);
  DEBUG_EVENT CreateThreadEvent(const Thread& thread);
  void EndProcess(uint32_t exitCode);
  CONTEXT CaptureContext();
  void ApplyContext(const CONTEXT& context, uint32_t flags);

  MachineOptions options_;
  std::unique_ptr<Processor> cpu_;
  AddressSpace memory_;
  GuestHeap heap_;
  RuntimeState runtime_;
  std::vector<std::unique_ptr<Module>> modules_;
  std::vector<Module*> loadedNow_;
  std::map<uint32_t, HostFunction> hostStubs_;  // stub address -> host function
  std::vector<std::unique_ptr<Thread>> threads_;
  Thread* current_ = nullptr;
  size_t nextPick_ = 0;
  uint32_t nextThreadId_ = 0x3AC;
  uint32_t nextHandle_ = 0x40;
  DebugHandle processHandle_ = 0;
  DebugHandle fileHandle_ = 0;

  struct Pending {
    DEBUG_EVENT event;
    std::function<void(uint32_t)> afterwards;
  };
  std::deque<Pending> events_;
  std::function<void(uint32_t)> continuation_;
  std::atomic<bool> interrupted_{false};
  bool finished_ = false;
  bool exiting_ = false;
  uint32_t exitCode_ = 0;
  std::optional<EXCEPTION_RECORD> fatal_;
  uint32_t loadError_ = ERROR_NOT_ENOUGH_MEMORY;  // why the program could not be started
};

}  // namespace mirel::emu
