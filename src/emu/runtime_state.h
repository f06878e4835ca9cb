#pragma once
// What the system DLLs of our own remember between calls: the C runtime's streams, exit
// handlers and signals, the thread-local slots, the unhandled-exception filter.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mirel::emu {

struct GuestFile {
  int fd = -1;
  bool owned = false;  // closed by fclose (not one of the standard streams)
  bool eof = false;
  bool error = false;
  int pushedBack = -1;  // ungetc
  int mayWait = -1;     // reads may have to wait (not a regular file); -1: not known yet
  // Input taken by a host call that then had to wait: read again first.
  std::string givenBack;
  // The current host call's reads, given back if it has to wait.
  bool inCall = false;
  std::string takenInCall;
  int pushedBackAtCall = -1;
};

struct RecursiveLock {
  uint32_t owner = 0;  // thread id
  uint32_t count = 0;
};

struct RuntimeState {
  std::map<uint32_t, RecursiveLock> crtLocks;  // msvcrt's _lock numbers
  std::vector<uint32_t> atExit;         // guest functions, called last first
  std::map<int, uint32_t> signals;      // signal number -> guest handler
  std::map<uint32_t, GuestFile> files;  // guest FILE address -> host stream
  std::vector<GuestFile*> readers;      // streams read by the current host call
  bool interruptibleInput = false;      // a read that would block waits outside the CPU
  uint32_t iob = 0;                     // msvcrt's _iob[3]
  uint32_t unhandledFilter = 0;
  uint64_t tlsSlotsUsed = 0;            // TlsAlloc bitmap
  std::vector<std::string> argv;
  std::string currentDirectory;
  uint32_t randomState = 1;
  // Guest copies made once and handed out again.
  uint32_t commandLineA = 0;
  uint32_t commandLineW = 0;
  uint32_t argvBlock = 0;
  uint32_t scratch = 0;  // strerror, asctime and the like
};

}  // namespace mirel::emu
