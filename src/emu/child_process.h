#pragma once
// A program the guest starts (system, _popen, CreateProcess): a host process whose output
// comes back through pipes and goes on to the guest's console, so that it lands where the
// guest's own output does.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirel::emu {

class Machine;

class ChildProcess {
 public:
  enum class Stream { None, ReadOutput, WriteInput };  // a pipe kept for _popen

  // argv[0] is a path or a name looked up in PATH. On failure error says why.
  static std::shared_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const std::vector<std::string>& environment,
                                             const std::string& directory, Stream stream,
                                             std::string& error);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Forwards what the child wrote; true once it has ended and its output is all forwarded.
  bool Poll(Machine& m);
  // The exit code as Windows reports it (the signal number for a killed child).
  uint32_t ExitCode() const { return exitCode_; }
  // The pipe of Stream, handed over to the caller (who closes it); -1 when there is none.
  int TakeStream();
  void Kill();

 private:
  ChildProcess() = default;
  bool Drain(Machine& m, int& fd, int guestFd);

  pid_t pid_ = -1;
  int output_ = -1, errors_ = -1, stream_ = -1;
  bool ended_ = false;
  uint32_t exitCode_ = 0;
};

}  // namespace mirel::emu
