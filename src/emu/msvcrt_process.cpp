// msvcrt's process functions: the environment, system and _popen. system and _popen run
// their command through /bin/sh, as the program asked for a shell.
#include <unicorn/unicorn.h>
#include <unistd.h>

#include "emu/child_process.h"
#include "emu/guest_environment.h"
#include "emu/msvcrt_runtime.h"

namespace mirel::emu {
namespace {

std::shared_ptr<ChildProcess> StartShell(Machine& m, const std::string& command,
                                         ChildProcess::Stream stream) {
  // All guest streams are flushed before the shell starts, so output the program buffered comes
  // before the child's output.
  FlushAllFiles(m);
  std::string error;
  auto child = ChildProcess::Start({"/bin/sh", "-c", command}, GuestEnvironment(m),
                                   m.Runtime().currentDirectory, stream, error);
  // A failed start sets errno 2, which is "No such file or directory" in MsvcrtErrorText.
  if (!child) SetErrno(m, 2);
  return child;
}

void SystemFn(HostCall& c) {
  // A null command is a query: 1 answers that a command processor exists.
  if (!c.Arg(0)) {
    c.Return(1);  // a shell is there
    return;
  }
  auto child = StartShell(c.m, c.m.String(c.Arg(0)), ChildProcess::Stream::None);
  if (!child) {
    c.Return(0xFFFFFFFF);
    return;
  }
  Machine& m = c.m;
  // The caller is blocked until the child ends. The child's exit code goes straight into EAX as
  // system's return value, not through c.Return.
  m.Block([&m, child] {
    if (!child->Poll(m)) return false;
    m.SetReg(UC_X86_REG_EAX, child->ExitCode());
    return true;
  });
}

void PopenFn(HostCall& c) {
  std::string mode = c.m.String(c.Arg(1), 16);
  bool reading = !mode.empty() && mode[0] == 'r';
  // Only the first character of the mode decides: "rb" reads and "wt" writes. An empty mode or any
  // other first character gives EINVAL and a null FILE.
  if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w')) {
    SetErrno(c.m, kEinval);
    c.Return(0);
    return;
  }
  auto child = StartShell(c.m, c.m.String(c.Arg(0)),
                          reading ? ChildProcess::Stream::ReadOutput
                                  : ChildProcess::Stream::WriteInput);
  // The pipe end becomes a guest FILE, and recording the child under that FILE address is what
  // lets _pclose find the process later.
  uint32_t file = child ? OpenStream(c.m, child->TakeStream()) : 0;
  if (file) c.m.Runtime().children[file] = child;
  c.Return(file);
}

void PcloseFn(HostCall& c) {
  auto& children = c.m.Runtime().children;
  auto it = children.find(c.Arg(0));
  if (it == children.end()) {
    SetErrno(c.m, kEinval);
    c.Return(0xFFFFFFFF);
    return;
  }
  // The child is copied out before the map entry is erased, so it stays alive for the wait. The
  // stream is closed before waiting, and the exit code is returned in EAX.
  std::shared_ptr<ChildProcess> child = it->second;
  children.erase(it);
  CloseStream(c.m, c.Arg(0));
  Machine& m = c.m;
  m.Block([&m, child] {
    if (!child->Poll(m)) return false;
    m.SetReg(UC_X86_REG_EAX, child->ExitCode());
    return true;
  });
}

void GetenvFn(HostCall& c) {
  auto value = GuestVariable(c.m, c.m.String(c.Arg(0), 32767));
  // msvcrt hands out the same block for a name until the value changes; a copy per call
  // keeps earlier answers valid instead.
  c.Return(value ? GuestString(c.m, *value) : 0);
}

// "NAME=value"; "NAME=" removes NAME.
void PutenvFn(HostCall& c) {
  std::string entry = c.m.String(c.Arg(0), 32767);
  size_t equals = entry.find('=');
  // A missing '=' or an empty name is EINVAL. "NAME=" passes an empty value to SetGuestVariable.
  if (equals == std::string::npos || equals == 0) {
    SetErrno(c.m, kEinval);
    c.Return(0xFFFFFFFF);
    return;
  }
  SetGuestVariable(c.m, entry.substr(0, equals), entry.substr(equals + 1));
  c.Return(0);
}

void GetpidFn(HostCall& c) { c.Return(c.m.ProcessId()); }

const HostEntry kFunctions[] = {
    {"_getpid", GetpidFn},
    {"_pclose", PcloseFn},
    {"_popen", PopenFn},
    {"_putenv", PutenvFn},
    {"getenv", GetenvFn},
    {"system", SystemFn},
};

}  // namespace

std::span<const HostEntry> MsvcrtProcessFunctions() { return kFunctions; }

}  // namespace mirel::emu
