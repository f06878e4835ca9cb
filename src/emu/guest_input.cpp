#include "emu/guest_input.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirel::emu {
namespace {

// Regular files always have their bytes at hand; pipes, terminals and sockets may not.
bool MayWait(GuestFile& f) {
  if (f.mayWait < 0) {
    struct stat info {};
    f.mayWait = ::fstat(f.fd, &info) == 0 && S_ISREG(info.st_mode) ? 0 : 1;
  }
  return f.mayWait == 1;
}

}  // namespace

bool InputReady(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) != 0;
}

int TakeInputByte(RuntimeState& runtime, GuestFile& f) {
  if (!f.inCall) {
    f.inCall = true;
    f.pushedBackAtCall = f.pushedBack;
    f.takenInCall.clear();
    runtime.readers.push_back(&f);
  }
  if (f.pushedBack >= 0) {
    int c = f.pushedBack;
    f.pushedBack = -1;
    return c;
  }
  unsigned char c;
  if (!f.givenBack.empty()) {
    c = static_cast<unsigned char>(f.givenBack.front());
    f.givenBack.erase(0, 1);
  } else {
    if (runtime.interruptibleInput && MayWait(f) && !InputReady(f.fd)) throw InputWait{f.fd};
    ssize_t n = ::read(f.fd, &c, 1);
    if (n != 1) {
      if (n == 0) f.eof = true;
      else f.error = true;
      return kEndOfInput;
    }
  }
  f.takenInCall.push_back(static_cast<char>(c));
  return c;
}

void FinishInputCall(RuntimeState& runtime, bool waited) {
  for (GuestFile* f : runtime.readers) {
    if (waited) {
      f->givenBack.insert(0, f->takenInCall);
      f->pushedBack = f->pushedBackAtCall;
    }
    f->takenInCall.clear();
    f->inCall = false;
  }
  runtime.readers.clear();
}

}  // namespace mirel::emu
