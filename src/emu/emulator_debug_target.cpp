/*
 * Runs an emulated machine on a thread of its own and offers it through the debugging interface.
 * The emulator thread holds mutex_ while the guest runs. Every call goes through Locked, which
 * raises waiting_ and keeps interrupting the machine until it gets the mutex, so the guest stands
 * still during the call. A one-event slot under eventMutex_ carries debug events:
 * WaitForDebugEvent empties it, and ContinueDebugEvent must then acknowledge it. A switching
 * wrapper sends every call to this local target until DebugActiveProcess connects elsewhere.
 */
#include "emu/emulator_debug_target.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "emu/machine.h"
#include "emu/remote_debug_target.h"
#include "emu/system_dir.h"

namespace mirel::emu {
namespace {

// The longest the emulator thread sleeps while the guest is idle with no earlier wake time.
constexpr auto kIdlePoll = std::chrono::milliseconds(20);

class EmulatorDebugTarget final : public DebugTarget, public AttachableRun {
 public:
  explicit EmulatorDebugTarget(DebugTargetOptions options) : options_(std::move(options)) {
    if (options_.systemDir.empty()) options_.systemDir = DefaultSystemDir();
  }

  // A machine already made, running undebugged until AttachDebugger.
  explicit EmulatorDebugTarget(std::unique_ptr<Machine> machine) : machine_(std::move(machine)) {
    // This constructor starts the loop at once; the other one waits until CreateProcessA has made
    // a machine.
    thread_ = std::thread([this] { Loop(); });
  }

  DebugTarget& Target() override { return *this; }

  void AttachDebugger() override {
    Locked([&](Machine& m) {
      m.AttachDebugger();
      return true;
    });
  }

  uint32_t WaitForExit() override {
    std::unique_lock lock(mutex_);
    // Woken by the loop's notify on Finished and by the notify in every Locked call; each wake
    // re-tests Finished.
    condition_.wait(lock, [&] { return machine_->Finished(); });
    return machine_->ExitCode();
  }

  std::optional<EXCEPTION_RECORD> FatalException() override {
    std::unique_lock lock(mutex_);
    return machine_->FatalException();
  }

  ~EmulatorDebugTarget() override {
    // No thread means no machine was ever started, so there is nothing to stop.
    if (!thread_.joinable()) return;
    Locked([&](Machine&) {
      // quit_ is set under the mutex, and Locked's notify then wakes the loop to see it.
      quit_ = true;
      return true;
    });
    thread_.join();
  }

  bool CreateProcessA(const std::string& commandLine, const std::string& directory) override {
    // Only one process per target: a second CreateProcessA fails.
    if (machine_) return Fail(ERROR_INVALID_PARAMETER);
    MachineOptions options;
    options.commandLine = commandLine;
    options.directory = directory;
    options.systemDir = options_.systemDir;
    options.debugged = true;
    options.output = options_.output;
    options.processor = options_.processor;
    std::string error;
    uint32_t code = 0;
    machine_ = Machine::Create(options, error, &code);
    // Machine::Create reports failure as an error code, which becomes the last error; the text in
    // error is dropped.
    if (!machine_) return Fail(code);
    thread_ = std::thread([this] { Loop(); });
    return true;
  }

  bool DebugActiveProcess(uint32_t) override { return Fail(ERROR_NOT_SUPPORTED); }

  bool WaitForDebugEvent(DEBUG_EVENT& event, uint32_t timeoutMs) override {
    if (!machine_) return Fail(ERROR_INVALID_HANDLE);
    std::unique_lock lock(eventMutex_);
    // With timeoutMs 0, this only checks the slot and fails with ERROR_SEM_TIMEOUT when it is
    // empty.
    if (!eventCondition_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return event_.has_value(); }))
      return Fail(ERROR_SEM_TIMEOUT);
    event = *event_;
    event_.reset();
    // Marks that an event was handed out, and allows exactly one ContinueDebugEvent for it.
    eventTaken_ = true;
    return true;
  }

  bool ContinueDebugEvent(uint32_t processId, uint32_t, uint32_t status) override {
    if (status != DBG_CONTINUE && status != DBG_EXCEPTION_NOT_HANDLED)
      return Fail(ERROR_INVALID_PARAMETER);
    return Locked([&](Machine& m) {
      {
        std::lock_guard lock(eventMutex_);
        // A continue with no event taken, or for another process id, fails; the thread id is not
        // checked.
        if (!eventTaken_ || processId != m.ProcessId()) return Fail(ERROR_INVALID_PARAMETER);
        eventTaken_ = false;
      }
      m.Continue(status);
      return true;
    });
  }

  bool GetThreadContext(DebugHandle thread, CONTEXT& context) override {
    return OnThread(thread, [&](Machine& m, Thread& t) { return m.GetContext(t, context); });
  }

  bool SetThreadContext(DebugHandle thread, const CONTEXT& context) override {
    return OnThread(thread, [&](Machine& m, Thread& t) { return m.SetContext(t, context); });
  }

  bool ReadProcessMemory(uint32_t address, void* buffer, size_t size, size_t* done) override {
    return Locked([&](Machine& m) {
      return m.ReadMemory(address, buffer, size, done) || Fail(ERROR_PARTIAL_COPY);
    });
  }

  bool WriteProcessMemory(uint32_t address, const void* buffer, size_t size,
                          size_t* done) override {
    return Locked([&](Machine& m) {
      return m.WriteMemory(address, buffer, size, done) || Fail(ERROR_NOACCESS);
    });
  }

  bool VirtualProtectEx(uint32_t address, uint32_t size, uint32_t newProtect,
                        uint32_t* oldProtect) override {
    return Locked([&](Machine& m) {
      return m.Memory().Protect(address, size, newProtect, oldProtect) ||
             Fail(ERROR_INVALID_ADDRESS);
    });
  }

  size_t VirtualQueryEx(uint32_t address, MEMORY_BASIC_INFORMATION& info) override {
    bool ok = Locked([&](Machine& m) {
      return m.Memory().Query(address, info) || Fail(ERROR_INVALID_PARAMETER);
    });
    // Returns the structure's size on success and 0 on failure, as the Windows call does.
    return ok ? sizeof info : 0;
  }

  uint32_t SuspendThread(DebugHandle thread) override {
    // It stays 0xFFFFFFFF when the handle is unknown or the thread has exited, because the lambda
    // then never runs.
    uint32_t previous = 0xFFFFFFFF;
    OnThread(thread, [&](Machine& m, Thread& t) {
      previous = m.Suspend(t);
      return previous != 0xFFFFFFFF;
    });
    return previous;
  }

  uint32_t ResumeThread(DebugHandle thread) override {
    uint32_t previous = 0xFFFFFFFF;
    OnThread(thread, [&](Machine& m, Thread& t) {
      previous = m.Resume(t);
      return previous != 0xFFFFFFFF;
    });
    return previous;
  }

  bool GetThreadSelectorEntry(DebugHandle thread, uint32_t selector, LDT_ENTRY& entry) override {
    return OnThread(thread,
                    [&](Machine& m, Thread& t) { return m.SelectorEntry(t, selector, entry); });
  }

  bool TerminateProcess(uint32_t exitCode) override {
    return Locked([&](Machine& m) {
      {
        std::lock_guard lock(eventMutex_);
        // Any pending or taken event is dropped, so nothing from before the termination waits for
        // a continue.
        event_.reset();
        eventTaken_ = false;
      }
      m.Terminate(exitCode);
      return true;
    });
  }

  bool CloseHandle(DebugHandle) override { return true; }
  uint32_t GetLastError() const override { return lastError_; }

 private:
  bool Fail(uint32_t error) {
    lastError_ = error;
    return false;
  }

  // Runs f on the machine while the guest stands still.
  template <typename F>
  bool Locked(F f) {
    if (!machine_) return Fail(ERROR_INVALID_HANDLE);
    ++waiting_;
    std::unique_lock lock(mutex_, std::defer_lock);
    // The emulator thread holds mutex_ while the guest runs. Interrupt asks that run to return;
    // waiting_ keeps the loop from starting another, and its condition wait then releases the
    // mutex. Retrying every 100 µs covers an interrupt that arrives before a run begins.
    while (!lock.try_lock()) {
      machine_->Interrupt();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    bool result = f(*machine_);
    // waiting_ drops before unlocking and notifying, so the loop re-tests its condition with this
    // caller gone.
    --waiting_;
    lock.unlock();
    condition_.notify_all();
    return result;
  }

  template <typename F>
  bool OnThread(DebugHandle handle, F f) {
    return Locked([&](Machine& m) {
      Thread* t = m.FindThread(handle);
      // An exited thread counts as an invalid handle, even while the machine can still find it.
      if (!t || t->exited) return Fail(ERROR_INVALID_HANDLE);
      // Any failure of the machine call is reported as ERROR_INVALID_PARAMETER.
      return f(m, *t) || Fail(ERROR_INVALID_PARAMETER);
    });
  }

  // The emulator thread: runs the guest until it has something to report.
  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      condition_.wait(lock, [&] {
        // The guest runs only when no caller waits for the mutex, no event awaits a continue, and
        // the machine has not finished.
        return quit_ || (waiting_ == 0 && !machine_->AwaitingContinue() && !machine_->Finished());
      });
      if (quit_) return;
      DEBUG_EVENT event;
      switch (machine_->Run(event)) {
        case RunResult::Event: {
          std::lock_guard eventLock(eventMutex_);
          event_ = event;
          eventCondition_.notify_all();
          break;
        }
        case RunResult::Idle: {
          auto limit = Clock::now() + kIdlePoll;
          auto wake = machine_->NextWake();
          // Sleeps until the machine's next wake time or 20 ms, whichever is sooner. A wake due in
          // 5 ms gives 5 ms; one due in 50 ms gives 20. A Locked caller's notify also ends the
          // sleep early.
          condition_.wait_until(lock, wake && *wake < limit ? *wake : limit);
          break;
        }
        case RunResult::Finished:
          // Wakes WaitForExit; the loop itself then keeps waiting, since its condition requires an
          // unfinished machine.
          condition_.notify_all();
          break;
        case RunResult::Interrupted:
          // A Locked caller interrupted the run; going back to the wait releases the mutex to it.
          break;
      }
    }
  }

  DebugTargetOptions options_;
  std::unique_ptr<Machine> machine_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable condition_;
  // Atomic because Locked changes it before it owns the mutex.
  std::atomic<int> waiting_{0};
  bool quit_ = false;
  std::mutex eventMutex_;
  std::condition_variable eventCondition_;
  std::optional<DEBUG_EVENT> event_;
  bool eventTaken_ = false;
  // Atomic because Fail sets it from whichever thread makes a call.
  std::atomic<uint32_t> lastError_{0};
};

// Local until it attaches to another process; then every call goes there.
class SwitchingDebugTarget final : public DebugTarget {
 public:
  explicit SwitchingDebugTarget(DebugTargetOptions options)
      : local_(std::make_unique<EmulatorDebugTarget>(std::move(options))) {}

  bool CreateProcessA(const std::string& commandLine, const std::string& directory) override {
    // Once attached to another process, no local process may be created.
    return !remote_ && local_->CreateProcessA(commandLine, directory);
  }
  bool DebugActiveProcess(uint32_t processId) override {
    if (remote_) return false;
    // A failed connection leaves its error in lastError_, which GetLastError reports until the
    // next forwarded call.
    remote_ = ConnectRemoteDebugTarget(processId, lastError_);
    return remote_ != nullptr;
  }
  bool WaitForDebugEvent(DEBUG_EVENT& event, uint32_t timeoutMs) override {
    return Active().WaitForDebugEvent(event, timeoutMs);
  }
  bool ContinueDebugEvent(uint32_t processId, uint32_t threadId, uint32_t status) override {
    return Active().ContinueDebugEvent(processId, threadId, status);
  }
  bool GetThreadContext(DebugHandle thread, CONTEXT& context) override {
    return Active().GetThreadContext(thread, context);
  }
  bool SetThreadContext(DebugHandle thread, const CONTEXT& context) override {
    return Active().SetThreadContext(thread, context);
  }
  bool ReadProcessMemory(uint32_t address, void* buffer, size_t size, size_t* done) override {
    return Active().ReadProcessMemory(address, buffer, size, done);
  }
  bool WriteProcessMemory(uint32_t address, const void* buffer, size_t size,
                          size_t* done) override {
    return Active().WriteProcessMemory(address, buffer, size, done);
  }
  bool VirtualProtectEx(uint32_t address, uint32_t size, uint32_t newProtect,
                        uint32_t* oldProtect) override {
    return Active().VirtualProtectEx(address, size, newProtect, oldProtect);
  }
  size_t VirtualQueryEx(uint32_t address, MEMORY_BASIC_INFORMATION& info) override {
    return Active().VirtualQueryEx(address, info);
  }
  uint32_t SuspendThread(DebugHandle thread) override { return Active().SuspendThread(thread); }
  uint32_t ResumeThread(DebugHandle thread) override { return Active().ResumeThread(thread); }
  bool GetThreadSelectorEntry(DebugHandle thread, uint32_t selector, LDT_ENTRY& entry) override {
    return Active().GetThreadSelectorEntry(thread, selector, entry);
  }
  bool TerminateProcess(uint32_t exitCode) override {
    return Active().TerminateProcess(exitCode);
  }
  bool CloseHandle(DebugHandle handle) override { return Active().CloseHandle(handle); }
  uint32_t GetLastError() const override {
    // The wrapper's own error comes first; otherwise the error of whichever target is active.
    return lastError_ ? lastError_ : remote_ ? remote_->GetLastError() : local_->GetLastError();
  }

 private:
  DebugTarget& Active() {
    lastError_ = 0;  // a failed attach is no longer the last error
    return remote_ ? *remote_ : *local_;
  }

  std::unique_ptr<EmulatorDebugTarget> local_;
  std::unique_ptr<DebugTarget> remote_;
  uint32_t lastError_ = 0;
};

}  // namespace

std::unique_ptr<DebugTarget> MakeEmulatorDebugTarget(DebugTargetOptions options) {
  return std::make_unique<SwitchingDebugTarget>(std::move(options));
}

std::unique_ptr<AttachableRun> AttachableRun::Start(const MachineOptions& options,
                                                    std::string& error) {
  // A copy with debugging off, so the machine runs on its own until a debugger attaches.
  MachineOptions undebugged = options;
  undebugged.debugged = false;
  auto machine = Machine::Create(undebugged, error);
  if (!machine) return nullptr;
  return std::make_unique<EmulatorDebugTarget>(std::move(machine));
}

}  // namespace mirel::emu
