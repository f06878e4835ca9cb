// kernel32's system information, clock and messages, and the local and global heaps.
#include <cstring>
#include <ctime>
#include <map>

#include "emu/kernel32_objects.h"

namespace mirel::emu {
namespace {

constexpr uint32_t kFormatAllocateBuffer = 0x100, kFormatFromSystem = 0x1000;
constexpr uint32_t kErrorMessageNotFound = 317;

// SYSTEMTIME: year, month, day of week, day, hour, minute, second, milliseconds.
void StoreSystemTime(HostCall& c, bool local) {
  // The local form converts with the host's time zone, the system form as UTC.
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm tm;
  if (local) localtime_r(&now.tv_sec, &tm);
  else gmtime_r(&now.tv_sec, &tm);
  // tm counts years from 1900 and months from 0, and its weekday starts at Sunday = 0 as
  // SYSTEMTIME's does; milliseconds come from nanoseconds, so 123456789 gives 123.
  uint16_t fields[8] = {static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint16_t>(tm.tm_mon + 1),
                        static_cast<uint16_t>(tm.tm_wday), static_cast<uint16_t>(tm.tm_mday),
                        static_cast<uint16_t>(tm.tm_hour), static_cast<uint16_t>(tm.tm_min),
                        static_cast<uint16_t>(tm.tm_sec),
                        static_cast<uint16_t>(now.tv_nsec / 1000000)};
  c.m.Write(c.Arg(0), fields, sizeof fields);
}

void GetLocalTimeFn(HostCall& c) { StoreSystemTime(c, true); }
void GetSystemTimeFn(HostCall& c) { StoreSystemTime(c, false); }

// The system programs see: Windows XP (5.1, build 2600).
void GetVersionFn(HostCall& c) { c.Return(0x0A280105); }

void GetVersionExAFn(HostCall& c) {
  uint32_t info = c.Arg(0);
  uint32_t size = c.m.U32(info);
  // A size below 148 fails with ERROR_INSUFFICIENT_BUFFER. A larger size is accepted, but only 148
  // bytes are written, with the caller's size echoed back and the rest of the block zeroed.
  if (size < 148) {
    c.m.SetLastError(122);  // ERROR_INSUFFICIENT_BUFFER
    c.Return(0);
    return;
  }
  uint8_t block[148] = {};
  uint32_t fields[5] = {size, 5, 1, 2600, 2};  // VER_PLATFORM_WIN32_NT
  std::memcpy(block, fields, sizeof fields);
  c.m.Write(info, block, sizeof block);
  c.Return(1);
}

void GetSystemInfoFn(HostCall& c) {
  // Nine 32-bit values are written in SYSTEM_INFO's field order, and no result is set for the
  // guest.
  uint32_t fields[9] = {0,          4096, 0x10000, 0x7FFEFFFF, 1,
                        1,          586,  0x10000, 0};
  uint16_t level[2] = {6, 0};
  // The two 16-bit values are copied byte for byte into the last 32-bit slot, so the guest reads
  // them as two adjacent words.
  std::memcpy(&fields[8], level, sizeof level);
  c.m.Write(c.Arg(0), fields, sizeof fields);
}

const std::map<uint32_t, const char*>& SystemMessages() {
  // The table is built once, on the first call; ids not listed make FormatMessageA fail.
  static const std::map<uint32_t, const char*> texts = {
      {0, "The operation completed successfully."},
      {1, "Incorrect function."},
      {2, "The system cannot find the file specified."},
      {3, "The system cannot find the path specified."},
      {4, "The system cannot open the file."},
      {5, "Access is denied."},
      {6, "The handle is invalid."},
      {8, "Not enough storage is available to process this command."},
      {17, "The system cannot move the file to a different disk drive."},
      {18, "There are no more files."},
      {80, "The file exists."},
      {87, "The parameter is incorrect."},
      {112, "There is not enough space on the disk."},
      {122, "The data area passed to a system call is too small."},
      {126, "The specified module could not be found."},
      {127, "The specified procedure could not be found."},
      {145, "The directory is not empty."},
      {183, "Cannot create a file when that file already exists."},
      {203, "The system could not find the environment option that was entered."},
      {206, "The filename or extension is too long."},
  };
  return texts;
}

// FormatMessageA(flags, source, id, language, buffer, size, arguments): system messages only,
// their inserts left as they are.
void FormatMessageAFn(HostCall& c) {
  uint32_t flags = c.Arg(0), id = c.Arg(2), buffer = c.Arg(4), size = c.Arg(5);
  auto it = SystemMessages().find(id);
  // Without the system-source flag, or with an id outside the table, the call fails with
  // kErrorMessageNotFound.
  if (!(flags & kFormatFromSystem) || it == SystemMessages().end()) {
    c.m.SetLastError(kErrorMessageNotFound);
    c.Return(0);
    return;
  }
  // The appended "\r\n" counts in the returned length, so message 0 returns 39.
  std::string text = std::string(it->second) + "\r\n";
  if (flags & kFormatAllocateBuffer) {
    // With the allocate flag, size is only a minimum length for the new block, and buffer is where
    // the block's address is stored.
    auto block = c.m.Heap().Allocate(static_cast<uint32_t>(std::max<size_t>(text.size() + 1, size)));
    if (!block) {
      c.m.SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      c.Return(0);
      return;
    }
    c.m.Write(*block, text.c_str(), text.size() + 1);
    c.m.PutU32(buffer, *block);
    c.Return(static_cast<uint32_t>(text.size()));
    return;
  }
  // Otherwise size counts characters including the terminator: for message 0, a size of 39 fails
  // with ERROR_INSUFFICIENT_BUFFER and a size of 40 succeeds.
  if (text.size() + 1 > size) {
    c.m.SetLastError(122);
    c.Return(0);
    return;
  }
  c.m.Write(buffer, text.c_str(), text.size() + 1);
  c.Return(static_cast<uint32_t>(text.size()));
}

// LocalAlloc/GlobalAlloc(flags, size): fixed blocks of the process heap; flag 0x40 zeroes.
void LocalAllocFn(HostCall& c) {
  uint32_t size = c.Arg(1);
  // A zero size is raised to one byte, so the call still yields a block.
  auto block = c.m.Heap().Allocate(size ? size : 1);
  if (block && (c.Arg(0) & 0x40)) {
    // Only size bytes are zeroed, which is none for a zero size.
    std::vector<uint8_t> zeros(size);
    c.m.Write(*block, zeros.data(), zeros.size());
  }
  if (!block) c.m.SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  c.Return(block.value_or(0));
}

void LocalFreeFn(HostCall& c) {
  uint32_t block = c.Arg(0);
  // Returns 0 on success and the block itself when the release fails; a null block counts as
  // success.
  c.Return(block == 0 || c.m.Heap().Release(block) ? 0 : block);
}

// The Global and Local functions share one implementation over the same heap.
const HostEntry kFunctions[] = {
    {"FormatMessageA", FormatMessageAFn},
    {"GetLocalTime", GetLocalTimeFn},
    {"GetSystemInfo", GetSystemInfoFn},
    {"GetSystemTime", GetSystemTimeFn},
    {"GetVersion", GetVersionFn},
    {"GetVersionExA", GetVersionExAFn},
    {"GlobalAlloc", LocalAllocFn},
    {"GlobalFree", LocalFreeFn},
    {"LocalAlloc", LocalAllocFn},
    {"LocalFree", LocalFreeFn},
};

}  // namespace

std::span<const HostEntry> Kernel32SystemFunctions() { return kFunctions; }

}  // namespace mirel::emu
