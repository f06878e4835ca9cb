/*
 * Gives the msvcrt host functions their shared helpers. SetErrno writes the guest errno cell found
 * through ErrnoAddress, and FailWithErrno translates the host's errno with MsvcrtErrno first.
 * GuestString copies text into the guest heap, and StaticBlock caches one heap block per purpose
 * string in the runtime state. Callers of StaticBlock get the same address on every call, so each
 * call overwrites the earlier contents.
 */
#include "emu/msvcrt_runtime.h"

#include <cerrno>

#include "emu/guest_path.h"

namespace mirel::emu {

void SetErrno(Machine& m, int msvcrtNumber) {
  m.PutU32(ErrnoAddress(m), static_cast<uint32_t>(msvcrtNumber));
}

int MsvcrtErrno(int hostErrno) {
  // Host numbers 1–34 pass through unchanged, and a few higher ones are renumbered. Anything else
  // becomes EINVAL (22). For example, host ELOOP maps to 2.
  if (hostErrno >= 1 && hostErrno <= 34) return hostErrno;
  switch (hostErrno) {
    case EDEADLK: return 36;
    case ENAMETOOLONG: return 38;
    case ENOLCK: return 39;
    case ENOSYS: return 40;
    case ENOTEMPTY: return 41;
    case EILSEQ: return 42;
    case ELOOP: return 2;  // a name that leads nowhere
    default: return kEinval;
  }
}

uint32_t FailWithErrno(Machine& m, uint32_t value) {
  SetErrno(m, MsvcrtErrno(errno));
  return value;
}

const char* MsvcrtErrorText(int n) {
  static const char* const kTexts[] = {
      "No error", "Operation not permitted", "No such file or directory", "No such process",
      "Interrupted function call", "Input/output error", "No such device or address",
      "Arg list too long", "Exec format error", "Bad file descriptor", "No child processes",
      "Resource temporarily unavailable", "Not enough space", "Permission denied",
      "Bad address", "Unknown error", "Resource device", "File exists", "Improper link",
      "No such device", "Not a directory", "Is a directory", "Invalid argument",
      "Too many open files in system", "Too many open files",
      "Inappropriate I/O control operation", "Unknown error", "File too large",
      "No space left on device", "Invalid seek", "Read-only file system", "Too many links",
      "Broken pipe", "Domain error", "Result too large", "Unknown error",
      "Resource deadlock avoided", "Unknown error", "Filename too long",
      "No locks available", "Function not implemented", "Directory not empty",
      "Illegal byte sequence"};
  constexpr int kCount = sizeof kTexts / sizeof kTexts[0];
  // The table holds 43 texts, indexed 0–42. Any other number, negative ones included, gives
  // "Unknown error".
  return n >= 0 && n < kCount ? kTexts[n] : "Unknown error";
}

uint32_t GuestString(Machine& m, const std::string& s) {
  uint32_t at = m.Heap().Allocate(static_cast<uint32_t>(s.size()) + 1).value_or(0);
  if (at) m.Write(at, s.c_str(), s.size() + 1);
  return at;
}

uint32_t StaticBlock(Machine& m, const std::string& purpose, uint32_t size) {
  uint32_t& block = m.Runtime().staticBlocks[purpose];
  // The first request for a purpose allocates the block. Later requests with the same purpose get
  // that block back whatever size they ask for. A failed allocation stores 0, so the next call
  // tries again.
  if (!block) block = m.Heap().Allocate(size).value_or(0);
  return block;
}

std::string HostPathAt(Machine& m, uint32_t address) {
  return HostPath(m.String(address, 4096), m.Runtime().currentDirectory);
}

}  // namespace mirel::emu
