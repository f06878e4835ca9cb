/*
 * Makes the guest's reads of interruptible input restartable. During a host call, the bytes a read
 * takes from a file's buffer are recorded after a snapshot of its pushed-back state. A read that
 * would block throws InputWait. FinishInputCall with waited set then puts the recorded bytes back
 * in front of the unread buffer and restores the snapshot, so the whole call can be made again
 * once input arrives.
 */
#include "emu/guest_input.h"

#include <poll.h>
#include <sys/stat.h>

namespace mirel::emu {
namespace {

// Regular files always have their bytes at hand; pipes, terminals and sockets may not.
bool MayWait(GuestFile& f) {
  if (f.mayWait < 0) {
    struct stat info {};
    // The result is cached in mayWait: -1 unknown, 0 regular file, 1 anything else. A failing
    // fstat counts as may wait.
    f.mayWait = ::fstat(f.fd, &info) == 0 && S_ISREG(info.st_mode) ? 0 : 1;
  }
  return f.mayWait == 1;
}

}  // namespace

void BeginInputRead(GuestFile& f) {
  // Only the first read of a host call takes the snapshot; later reads in the same call add to the
  // same record.
  if (!f.interruptible || f.inCall) return;
  f.inCall = true;
  f.pushedBackAtCall = f.pushedBack;
  f.takenInCall.clear();
}

bool InputReady(int fd) {
  pollfd p{fd, POLLIN, 0};
  // With a zero timeout poll returns at once. Hang-up, error and a failing poll all count as
  // ready, so the read goes ahead and reports them.
  return ::poll(&p, 1, 0) != 0;
}

void CheckInputWaiting(GuestFile& f) {
  if (!f.interruptible) return;
  BeginInputRead(f);
  if (MayWait(f) && !InputReady(f.fd)) throw InputWait{f.fd};
}

void NoteInputTaken(GuestFile& f, const char* bytes, size_t size) {
  if (!f.interruptible) return;
  BeginInputRead(f);
  f.takenInCall.append(bytes, size);
}

void FinishInputCall(RuntimeState& runtime, bool waited) {
  if (!runtime.interruptibleInput) return;
  for (auto& [address, f] : runtime.files) {
    if (!f.inCall) continue;
    if (waited) {
      // The unread part starts at inAt, limited to the buffer size, and the bytes taken in this
      // call go in front of it: having taken "ab" from "abcd" with inAt 2 gives "abcd" at 0 again.
      f.in = f.takenInCall + f.in.substr(std::min(f.inAt, f.in.size()));
      f.inAt = 0;
      f.pushedBack = f.pushedBackAtCall;
    }
    // A call that did not wait keeps what it read, and its record is simply dropped.
    f.takenInCall.clear();
    f.inCall = false;
  }
}

}  // namespace mirel::emu
