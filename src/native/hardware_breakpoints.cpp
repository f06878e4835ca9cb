/*
 * Turns the Dr0-Dr3 addresses and Dr7 settings into one perf breakpoint event per enabled slot on
 * the calling thread. Arm compares a packed key per slot with armed_, so only changed slots are
 * closed and reopened.
 */
#include "native/hardware_breakpoints.h"

#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace mirel::native {
namespace {

// An execute breakpoint watches sizeof(long) bytes at the address itself. A data watch is aligned
// down to its length, so length 4 at 0x1003 watches 0x1000. The slot goes in sig_data so the
// SIGTRAP tells which slot fired.
int OpenBreakpoint(uint32_t address, uint32_t rw, uint32_t length, int slot) {
  perf_event_attr a;
  std::memset(&a, 0, sizeof a);
  a.type = PERF_TYPE_BREAKPOINT;
  a.size = sizeof a;
  a.bp_type = rw == 0 ? HW_BREAKPOINT_X : rw == 1 ? HW_BREAKPOINT_W : HW_BREAKPOINT_RW;
  a.bp_addr = rw == 0 ? address : address & ~(length - 1);
  a.bp_len = rw == 0 ? sizeof(long) : length;
  a.sample_period = 1;
  a.exclude_kernel = 1;
  a.exclude_hv = 1;
  a.remove_on_exec = 1;
  a.sigtrap = 1;
  a.sig_data = static_cast<uint64_t>(slot);
  return static_cast<int>(syscall(SYS_perf_event_open, &a, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

}  // namespace

void HardwareBreakpoints::Arm(const uint32_t* dr, uint32_t dr7) {
  for (int i = 0; i < 4; ++i) {
    uint64_t want = 0;
    // For slot 1, rw is dr7 bits 20-21, len bits 22-23, and the enable bits 2-3; len 2 gives 8
    // bytes.
    uint32_t rw = (dr7 >> (16 + 4 * i)) & 3, len = (dr7 >> (18 + 4 * i)) & 3;
    uint32_t length = len == 0 ? 1 : len == 1 ? 2 : len == 3 ? 4 : 8;
    // I/O breakpoints (rw 2) do not exist for user code.
    if (dr && ((dr7 >> (2 * i)) & 3) && rw != 2)
      want = dr[i] | uint64_t(rw) << 32 | uint64_t(length) << 40 | uint64_t(1) << 48;
    if (want == armed_[i]) continue;
    if (fds_[i] >= 0) close(fds_[i]);
    fds_[i] = want ? OpenBreakpoint(dr[i], rw, length, i) : -1;
    armed_[i] = want;
  }
}

bool HardwareBreakpoints::Supported() {
  static const uint32_t probe = 0;
  int fd = OpenBreakpoint(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&probe)), 1, 4, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace mirel::native
