#pragma once
// What the system DLLs of our own remember between calls: the C runtime's streams, exit
// handlers and signals, the thread-local slots, the unhandled-exception filter.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirel::emu {

class ChildProcess;

// A stream of the C runtime. Bytes are read and written in blocks: in holds what was read
// ahead (from inAt on), out what waits to be written.
struct GuestFile {
  int fd = -1;
  bool owned = false;  // closed by fclose (not one of the standard streams)
  bool eof = false;
  bool error = false;
  int pushedBack = -1;  // ungetc
  std::string in;
  size_t inAt = 0;
  std::string out;
};

struct RecursiveLock {
  uint32_t owner = 0;  // thread id
  uint32_t count = 0;
};

// What a kernel32 handle of the program stands for (threads are the machine's own).
struct KernelObject {
  enum class Kind { Event, Mutex, Semaphore, File, Search, Process };
  Kind kind = Kind::Event;
  bool manualReset = false;  // event
  bool signaled = false;     // event
  uint32_t owner = 0;        // mutex: owning thread id
  uint32_t count = 0;        // mutex: recursion; semaphore: count
  uint32_t maximum = 0;      // semaphore
  int fd = -1;               // file
  std::vector<std::string> found;  // search: the names still to report, as host paths
  std::shared_ptr<ChildProcess> process;
};

struct RuntimeState {
  RuntimeState() = default;
  RuntimeState(const RuntimeState&) = delete;
  RuntimeState& operator=(const RuntimeState&) = delete;
  // Writes what the streams still hold and closes the program's files.
  ~RuntimeState();

  std::map<uint32_t, RecursiveLock> crtLocks;  // msvcrt's _lock numbers
  std::vector<uint32_t> atExit;         // guest functions, called last first
  std::map<int, uint32_t> signals;      // signal number -> guest handler
  std::map<uint32_t, GuestFile> files;  // guest FILE address -> host stream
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
  // Buffers the runtime hands out again and again (strerror, gmtime, asctime ...), by purpose.
  std::map<std::string, uint32_t> staticBlocks;
  std::map<int, int> lowFiles;  // _open's numbers (3 up) -> host descriptors
  // The program's environment ("NAME=value"), taken from the host's at the first use.
  std::vector<std::string> environment;
  bool environmentTaken = false;
  std::map<uint32_t, std::shared_ptr<ChildProcess>> children;  // _popen's FILE -> its program
  std::map<uint32_t, KernelObject> objects;  // by handle
  uint32_t nextObject = 0x10000;
};

}  // namespace mirel::emu
