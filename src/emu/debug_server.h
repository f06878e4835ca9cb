#pragma once
// The other side of an attach: votrun --attachable listens on its process's local socket and
// serves the debugging interface of its program to one debugger of the same user.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "emu/emulator_debug_target.h"

namespace mirel::emu {

class DebugServer {
 public:
  // Starts listening for this process; nothing (and error) when the socket cannot be made.
  static std::unique_ptr<DebugServer> Listen(AttachableRun& run, std::string& error);
  ~DebugServer();

 private:
  DebugServer(AttachableRun& run, int listener, std::string path);
  void Accept();
  void Serve(int connection);

  AttachableRun& run_;
  int listener_;
  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace mirel::emu
