/*
 * Gives each guest kernel object a numbered handle in the runtime's object table, finds objects
 * and threads by their handles, and turns host errno values into Windows error codes for the host
 * functions.
 */
#include "emu/kernel32_objects.h"

#include <cerrno>

namespace mirel::emu {

uint32_t NewObject(Machine& m, KernelObject object) {
  RuntimeState& r = m.Runtime();
  // Handles step by 4 from a counter that only grows here, so later calls do not hand out a closed
  // handle's number again.
  uint32_t handle = r.nextObject;
  r.nextObject += 4;
  r.objects[handle] = std::move(object);
  return handle;
}

KernelObject* FindObject(Machine& m, uint32_t handle) {
  auto& objects = m.Runtime().objects;
  auto it = objects.find(handle);
  return it == objects.end() ? nullptr : &it->second;
}

Thread* ThreadOf(Machine& m, uint32_t handle) {
  return handle == kCurrentThread ? &m.Current() : m.FindThread(handle);
}

uint32_t Win32Error(int hostErrno) {
  switch (hostErrno) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return 3;  // ERROR_PATH_NOT_FOUND
    case EACCES: case EPERM: case EISDIR: case EROFS: return 5;  // ERROR_ACCESS_DENIED
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return 80;  // ERROR_FILE_EXISTS
    case ENOTEMPTY: return 145;  // ERROR_DIR_NOT_EMPTY
    case ENOSPC: return 112;  // ERROR_DISK_FULL
    case ENAMETOOLONG: return 206;  // ERROR_FILENAME_EXCED_RANGE
    case EMFILE: case ENFILE: return 4;  // ERROR_TOO_MANY_OPEN_FILES
    case EXDEV: return 17;  // ERROR_NOT_SAME_DEVICE
    // Any errno not listed here becomes ERROR_INVALID_PARAMETER.
    default: return ERROR_INVALID_PARAMETER;
  }
}

uint32_t FailWithLastError(Machine& m, uint32_t value) {
  // errno is read at this point, so no call that may change it can come between the failing host
  // call and this one.
  m.SetLastError(Win32Error(errno));
  return value;
}

uint32_t CopyOut(Machine& m, uint32_t buffer, uint32_t size, const std::string& text) {
  // With text "abc", a size of 3 returns 4 and writes nothing, while a size of 4 writes 4 bytes
  // and returns 3, so a result below size means the copy was made.
  if (text.size() + 1 > size) return static_cast<uint32_t>(text.size() + 1);
  m.Write(buffer, text.c_str(), text.size() + 1);
  return static_cast<uint32_t>(text.size());
}

}  // namespace mirel::emu
