/*
 * Builds the per-user socket directory and path, refuses a directory that is not private to this
 * user, and moves whole headers and payloads over a stream socket. The send and receive helpers
 * loop until every byte has gone or arrived.
 */
#include "emu/attach_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mirel::emu {
namespace {

// The uid in the name keeps each user's sockets in a directory of their own.
std::string Directory() { return "/tmp/mirel-" + std::to_string(::getuid()); }

}  // namespace

std::string AttachSocketPath(uint32_t processId) {
  return Directory() + "/votrun-" + std::to_string(processId);
}

bool PrepareAttachDirectory(std::string& error) {
  std::string dir = Directory();
  // EEXIST is not an error: the directory already there is checked below.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot create " + dir;
    return false;
  }
  struct stat info;
  // Someone else's directory (or a link to one) would let them listen in our place.
  if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 0077) != 0) {
    error = dir + " is not a private directory of this user";
    return false;
  }
  return true;
}

bool SendAll(int fd, const void* data, size_t size) {
  auto* p = static_cast<const char*>(data);
  while (size) {
    // MSG_NOSIGNAL makes a closed peer give an error return instead of a SIGPIPE that would end
    // this process.
    ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReceiveAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size) {
    ssize_t n = ::recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 means the peer closed before size bytes came, which counts as failure.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace mirel::emu
