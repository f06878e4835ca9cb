// kernel32's waitable objects: events, mutexes, semaphores, threads and child processes, and
// the waits on them. Guest threads take turns on one host thread, so an object is plain state
// that a blocked thread's check looks at when its turn comes.
#include <unicorn/unicorn.h>
#include <unistd.h>

#include <filesystem>

#include "emu/child_process.h"
#include "emu/command_line.h"
#include "emu/guest_environment.h"
#include "emu/guest_path.h"
#include "emu/kernel32_objects.h"

namespace mirel::emu {
namespace {

using Kind = KernelObject::Kind;

constexpr uint32_t kWaitTimeout = 0x102, kWaitFailed = 0xFFFFFFFF, kStillActive = 259;
constexpr uint32_t kMaximumWaitObjects = 64;
constexpr uint32_t kErrorNotOwner = 288, kErrorTooManyPosts = 298;

// One handle of a wait: a thread of the machine or an object of ours.
struct Waitable {
  // The handle is kept so that each retry of the wait looks the object up again; once CloseHandle
  // erases the entry, the old pointer would no longer be valid.
  uint32_t handle;
  Thread* thread = nullptr;
  KernelObject* object = nullptr;
};

// A thread counts as signaled once it has exited, a mutex when it is free or already held by the
// current thread (so its owner can take it again), a semaphore while its count is above zero, and
// a process once its child has ended; any other kind always counts.
bool Signaled(Machine& m, const Waitable& w) {
  if (w.thread) return w.thread->exited;
  KernelObject& o = *w.object;
  switch (o.kind) {
    case Kind::Event: return o.signaled;
    case Kind::Mutex: return o.count == 0 || o.owner == m.Current().id;
    case Kind::Semaphore: return o.count > 0;
    case Kind::Process: return o.process->Poll(m);
    default: return true;
  }
}

// Takes what a satisfied wait grants: an auto-reset event goes back to unsignaled, a mutex passes
// to the current thread with one more level of ownership, and a semaphore loses one count; threads
// and processes are left alone.
void Acquire(Machine& m, const Waitable& w) {
  if (!w.object) return;
  KernelObject& o = *w.object;
  if (o.kind == Kind::Event && !o.manualReset) o.signaled = false;
  if (o.kind == Kind::Mutex) o.owner = m.Current().id, ++o.count;
  if (o.kind == Kind::Semaphore) --o.count;
}

// The result of the wait when it can end now: the index of the object that ended it (all of
// them: 0), after taking what it grants.
std::optional<uint32_t> TryWait(Machine& m, std::vector<Waitable>& items, bool all) {
  // Objects may have been closed while the thread waited.
  for (Waitable& w : items)
    if (!w.thread && !(w.object = FindObject(m, w.handle))) return kWaitFailed;
  // Waiting for all takes nothing until every item is signaled, so one busy item leaves the others
  // untouched; success returns 0.
  if (all) {
    for (const Waitable& w : items)
      if (!Signaled(m, w)) return std::nullopt;
    for (const Waitable& w : items) Acquire(m, w);
    return 0;
  }
  // Waiting for any takes only the lowest-indexed signaled item: with items 1 and 2 both signaled,
  // the result is 1 and item 2 keeps its state.
  for (uint32_t i = 0; i < items.size(); ++i) {
    if (Signaled(m, items[i])) {
      Acquire(m, items[i]);
      return i;
    }
  }
  return std::nullopt;
}

// Any unknown handle fails the whole wait at once. Otherwise the wait is tried once now: a zero
// timeout makes it a poll, and 0xFFFFFFFF blocks with no wake time. A blocked wait returns nothing
// here, because the check and the timeout callback write EAX themselves when the thread is picked
// later, and HandleHostCall skips its own result while the thread has a check or a wake time.
void Wait(HostCall& c, const std::vector<uint32_t>& handles, bool all, uint32_t ms) {
  std::vector<Waitable> items;
  for (uint32_t h : handles) {
    Waitable w{h};
    w.thread = ThreadOf(c.m, h);
    if (!w.thread) w.object = FindObject(c.m, h);
    if (!w.thread && !w.object) {
      c.m.SetLastError(ERROR_INVALID_HANDLE);
      c.Return(kWaitFailed);
      return;
    }
    items.push_back(w);
  }
  if (auto done = TryWait(c.m, items, all)) {
    c.Return(*done);
    return;
  }
  if (ms == 0) {
    c.Return(kWaitTimeout);
    return;
  }
  Machine& m = c.m;
  std::optional<Clock::time_point> wake;
  if (ms != 0xFFFFFFFF) wake = Clock::now() + std::chrono::milliseconds(ms);
  // items is captured by value and the lambda is mutable, so the list outlives this host call and
  // TryWait can refresh its object pointers on each check.
  m.Block(
      [&m, items, all]() mutable {
        auto done = TryWait(m, items, all);
        if (done) m.SetReg(UC_X86_REG_EAX, *done);
        return done.has_value();
      },
      wake, [&m] { m.SetReg(UC_X86_REG_EAX, kWaitTimeout); });
}

void WaitForSingleObjectFn(HostCall& c) { Wait(c, {c.Arg(0)}, true, c.Arg(1)); }

void WaitForMultipleObjectsFn(HostCall& c) {
  uint32_t count = c.Arg(0);
  // The count must be 1 to 64; the handle array is then read from the guest as count 32-bit
  // values.
  if (count == 0 || count > kMaximumWaitObjects) {
    c.m.SetLastError(ERROR_INVALID_PARAMETER);
    c.Return(kWaitFailed);
    return;
  }
  std::vector<uint32_t> handles(count);
  c.m.Read(c.Arg(1), handles.data(), count * 4);
  Wait(c, handles, c.Arg(2) != 0, c.Arg(3));
}

// Only objects of the given kind pass, so thread handles and pseudo-handles fail here with
// ERROR_INVALID_HANDLE.
KernelObject* ObjectOf(HostCall& c, Kind kind) {
  KernelObject* o = FindObject(c.m, c.Arg(0));
  if (o && o->kind == kind) return o;
  c.m.SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// ---- events, mutexes, semaphores (names are not shared: each call makes a new object)

void CreateEventFn(HostCall& c) {
  KernelObject event;
  event.kind = Kind::Event;
  // Argument 1 picks manual reset and argument 2 the initial state; the name argument is not read.
  event.manualReset = c.Arg(1) != 0;
  event.signaled = c.Arg(2) != 0;
  c.Return(NewObject(c.m, std::move(event)));
}

void SetEventFn(HostCall& c) {
  KernelObject* o = ObjectOf(c, Kind::Event);
  // A waiting thread notices the change only when its check next runs; for an auto-reset event,
  // the first check to run takes the signal and clears it again.
  if (o) o->signaled = true;
  c.Return(o ? 1 : 0);
}

void ResetEventFn(HostCall& c) {
  KernelObject* o = ObjectOf(c, Kind::Event);
  if (o) o->signaled = false;
  c.Return(o ? 1 : 0);
}

void CreateMutexFn(HostCall& c) {
  KernelObject mutex;
  mutex.kind = Kind::Mutex;
  if (c.Arg(1)) mutex.owner = c.m.Current().id, mutex.count = 1;
  c.Return(NewObject(c.m, std::move(mutex)));
}

void ReleaseMutexFn(HostCall& c) {
  KernelObject* o = ObjectOf(c, Kind::Mutex);
  if (!o) {
    c.Return(0);
    return;
  }
  // Only the owner may release, once per acquisition; at a count of 0 the mutex is free again,
  // even though owner still names the last holder.
  if (o->count == 0 || o->owner != c.m.Current().id) {
    c.m.SetLastError(kErrorNotOwner);
    c.Return(0);
    return;
  }
  --o->count;
  c.Return(1);
}

void CreateSemaphoreFn(HostCall& c) {
  // The values are read as signed, so an initial count above 0x7FFFFFFF is rejected as negative;
  // an initial count of 3 with a maximum of 2 also fails.
  int32_t initial = static_cast<int32_t>(c.Arg(1)), maximum = static_cast<int32_t>(c.Arg(2));
  if (maximum <= 0 || initial < 0 || initial > maximum) {
    c.m.SetLastError(ERROR_INVALID_PARAMETER);
    c.Return(0);
    return;
  }
  KernelObject semaphore;
  semaphore.kind = Kind::Semaphore;
  semaphore.count = static_cast<uint32_t>(initial);
  semaphore.maximum = static_cast<uint32_t>(maximum);
  c.Return(NewObject(c.m, std::move(semaphore)));
}

void ReleaseSemaphoreFn(HostCall& c) {
  KernelObject* o = ObjectOf(c, Kind::Semaphore);
  uint32_t release = c.Arg(1);
  if (!o) {
    c.Return(0);
    return;
  }
  // count never exceeds maximum, so this subtraction cannot wrap: with a maximum of 5 and a count
  // of 4, a release of 2 fails and a release of 1 succeeds.
  if (release == 0 || release > o->maximum - o->count) {
    c.m.SetLastError(kErrorTooManyPosts);
    c.Return(0);
    return;
  }
  if (c.Arg(2)) c.m.PutU32(c.Arg(2), o->count);
  o->count += release;
  c.Return(1);
}

void CloseHandleFn(HostCall& c) {
  uint32_t handle = c.Arg(0);
  auto& objects = c.m.Runtime().objects;
  auto it = objects.find(handle);
  if (it != objects.end()) {
    // Erasing the entry makes any thread still waiting on this handle end with WAIT_FAILED at its
    // next check.
    if (it->second.fd >= 0) ::close(it->second.fd);
    objects.erase(it);
    c.Return(1);
    return;
  }
  // Thread handles, the current-process pseudo-handle and the standard handles are not closed, but
  // the call still reports success for them.
  bool known = ThreadOf(c.m, handle) || handle == kCurrentProcess ||
               handle == kStdInput || handle == kStdOutput || handle == kStdError;
  if (!known) c.m.SetLastError(ERROR_INVALID_HANDLE);
  c.Return(known ? 1 : 0);
}

// ---- child processes: console programs run by votrun, next to the system DLLs' root

std::string Votrun(Machine& m) {
  namespace fs = std::filesystem;
  return (fs::path(m.Options().systemDir) / ".." / ".." / "bin" / "votrun").lexically_normal();
}

// CreateProcessA(application, commandLine, ..., inherit, flags, environment, directory,
// startupInfo, processInformation)
void CreateProcessAFn(HostCall& c) {
  std::string line = c.Arg(1) ? c.m.String(c.Arg(1), 32767) : "";
  std::vector<std::string> args = SplitCommandLine(line);
  // An application name replaces only the first word of the command line; the remaining arguments
  // are kept.
  if (c.Arg(0)) {
    if (args.empty()) args.push_back("");
    args[0] = c.m.String(c.Arg(0), 4096);
  }
  if (args.empty()) {
    c.m.SetLastError(ERROR_INVALID_PARAMETER);
    c.Return(0);
    return;
  }
  namespace fs = std::filesystem;
  std::string cwd = c.m.Runtime().currentDirectory;
  fs::path program = HostPath(args[0], cwd);
  std::error_code ec;
  if (!fs::exists(program, ec) && !program.has_extension()) program += ".exe";
  if (!fs::exists(program, ec)) {
    c.m.SetLastError(ERROR_FILE_NOT_FOUND);
    c.Return(0);
    return;
  }
  std::string directory = c.Arg(7) ? HostPath(c.m.String(c.Arg(7), 4096), cwd) : cwd;
  std::vector<std::string> argv = {Votrun(c.m), program.string()};
  argv.insert(argv.end(), args.begin() + 1, args.end());
  std::string error;
  auto child = ChildProcess::Start(argv, GuestEnvironment(c.m), directory,
                                   ChildProcess::Stream::None, error);
  if (!child) {
    c.m.SetLastError(ERROR_FILE_NOT_FOUND);
    c.Return(0);
    return;
  }
  KernelObject process;
  process.kind = Kind::Process;
  process.process = child;
  // Both handles point at the same child, so a wait on either one ends when that child exits.
  uint32_t processHandle = NewObject(c.m, process);
  uint32_t threadHandle = NewObject(c.m, process);
  // Ids come from one static counter that steps by 8 for each child: the first child gets process
  // id 0x1000 and thread id 0x1004. The four values are written in PROCESS_INFORMATION order.
  static uint32_t nextId = 0x1000;
  uint32_t info[4] = {processHandle, threadHandle, nextId, nextId + 4};
  nextId += 8;
  if (c.Arg(9)) c.m.Write(c.Arg(9), info, sizeof info);
  c.Return(1);
}

void GetExitCodeProcessFn(HostCall& c) {
  if (c.Arg(0) == kCurrentProcess) {
    c.m.PutU32(c.Arg(1), kStillActive);
    c.Return(1);
    return;
  }
  KernelObject* o = ObjectOf(c, Kind::Process);
  if (!o) {
    c.Return(0);
    return;
  }
  c.m.PutU32(c.Arg(1), o->process->Poll(c.m) ? o->process->ExitCode() : kStillActive);
  c.Return(1);
}

const HostEntry kFunctions[] = {
    {"CloseHandle", CloseHandleFn},
    {"CreateEventA", CreateEventFn},
    {"CreateEventW", CreateEventFn},
    {"CreateMutexA", CreateMutexFn},
    {"CreateMutexW", CreateMutexFn},
    {"CreateProcessA", CreateProcessAFn},
    {"CreateSemaphoreA", CreateSemaphoreFn},
    {"CreateSemaphoreW", CreateSemaphoreFn},
    {"GetExitCodeProcess", GetExitCodeProcessFn},
    {"ReleaseMutex", ReleaseMutexFn},
    {"ReleaseSemaphore", ReleaseSemaphoreFn},
    {"ResetEvent", ResetEventFn},
    {"SetEvent", SetEventFn},
    {"WaitForMultipleObjects", WaitForMultipleObjectsFn},
    {"WaitForSingleObject", WaitForSingleObjectFn},
};

}  // namespace

std::span<const HostEntry> Kernel32SyncFunctions() { return kFunctions; }

}  // namespace mirel::emu
