#pragma once
// Dr0-Dr3 and Dr7 of the program's thread as hardware breakpoints of the runner's thread
// (perf events that send a synchronous SIGTRAP carrying the slot number). Armed from the
// runner's own thread, just before the program runs.
#include <cstdint>

namespace mirel::native {

class HardwareBreakpoints {
 public:
  HardwareBreakpoints() = default;
  ~HardwareBreakpoints() { Arm(nullptr, 0); }
  HardwareBreakpoints(const HardwareBreakpoints&) = delete;
  HardwareBreakpoints& operator=(const HardwareBreakpoints&) = delete;

  // Makes the calling thread's breakpoints those of dr and dr7 (unchanged slots stay).
  void Arm(const uint32_t* dr, uint32_t dr7);
  // Whether this host lets a thread set breakpoints on itself.
  static bool Supported();

 private:
  int fds_[4] = {-1, -1, -1, -1};
  uint64_t armed_[4] = {};  // address | rw << 32 | length << 40 of each armed slot
};

}  // namespace mirel::native
