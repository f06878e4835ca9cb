/*
 * Implements a per-user local stream socket through which one process passes a single numbered
 * message with text to another and gets back a 32-bit answer. InstanceServer::Listen checks the
 * directory, gives up when a live server already answers, removes a leftover socket file, then
 * binds and listens without blocking. Poll accepts each waiting client, checks the peer's user,
 * reads an 8-byte header (message, length) and the text, calls the handler and writes its answer.
 * SendToInstance is the client side of the same framing, and OwnedFd closes descriptors on every
 * early return unless release hands them on.
 */
#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/paths.h"

namespace mirel {
namespace {

// Receive and send time-out for both sides, so a stalled peer holds any single read or write for
// about a second.
constexpr int kClientTimeoutMs = 1000;

// Closes the descriptor when it goes out of scope unless release() handed it on; -1 means none.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Fails when the path plus its terminating zero would not fit sun_path; with Linux's 108-byte
// sun_path a 107-character path fits and a 108-character one does not.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  // size() + 1 copies the terminating zero as well.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void SetTimeouts(int fd) {
  // Splits the milliseconds into seconds and microseconds: 1000 gives {1, 0}, and 1500 would give
  // {1, 500000}.
  timeval tv{kClientTimeoutMs / 1000, (kClientTimeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// recv may return fewer bytes than asked, so it loops; EINTR is retried, while a closed peer (0)
// or any other error, a time-out included, gives false.
bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = ::recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end this process.
    ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The time-outs are set before connect, so the caller gets a connected, blocking descriptor that
// already has them; -1 on any failure.
int Connect(const std::string& path) {
  sockaddr_un address;
  if (!MakeAddress(path, address)) return -1;
  OwnedFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return -1;
  SetTimeouts(fd.get());
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  return fd.release();
}

// The directory must be ours and closed to everybody else, or another user could stand in for
// the instance.
bool PrivateDirectory(const std::string& dir, std::string* error) {
  // EEXIST is accepted because an existing directory is then checked like a new one.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = dir + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  // lstat does not follow a symbolic link, so a link to a directory fails S_ISDIR; mode & 077
  // rejects any group or other permission bit.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0) {
    if (error) *error = dir + ": not a private directory of this user";
    return false;
  }
  return true;
}

// SO_PEERCRED gives the credentials the peer had when it connected.
bool SameUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::getuid();
}

bool KnownMessage(std::uint32_t message) {
  return message == kOpenFileMessage || message == kFunctionDeclarationMessage ||
         message == kClientSizeMessage;
}

}  // namespace

// An empty XDG_RUNTIME_DIR counts as unset; for uid 1000 the fallback is
// "/tmp/mirel-1000/instance".
std::string InstanceSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string dir = runtime && *runtime ? JoinPath(runtime, "mirel")
                                        : "/tmp/mirel-" + std::to_string(::getuid());
  return JoinPath(dir, "instance");
}

std::unique_ptr<InstanceServer> InstanceServer::Listen(const std::string& path, std::string* error) {
  if (!PrivateDirectory(DirName(path), error)) return nullptr;
  // error is left untouched here, so a caller can tell a running instance from a failure.
  if (int other = Connect(path); other >= 0) {
    ::close(other);
    return nullptr;
  }
  ::unlink(path.c_str());  // left behind by an instance that ended without cleaning up
  sockaddr_un address;
  if (!MakeAddress(path, address)) {
    if (error) *error = path + ": name too long";
    return nullptr;
  }
  // Non-blocking, so Poll's accept loop ends with an error once no client waits, instead of
  // blocking.
  OwnedFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  // chmod after bind limits the socket file to its owner; the backlog lets 8 connections wait.
  if (fd.get() < 0 || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(fd.get(), 8) != 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<InstanceServer>(new InstanceServer(fd.release(), path));
}

// Unlinking the socket lets the next Listen start without treating a stale file as a live
// instance.
InstanceServer::~InstanceServer() {
  ::close(fd_);
  ::unlink(path_.c_str());
}

int InstanceServer::Poll(int timeoutMs, const std::function<std::uint32_t(const ChannelRequest&)>& handle) {
  pollfd p{fd_, POLLIN, 0};
  // A time-out or a poll error accepts nothing and returns 0.
  if (::poll(&p, 1, timeoutMs) <= 0) return 0;
  int handled = 0;
  for (;;) {
    // Loops until accept fails, which the non-blocking listener does once the queue is empty; each
    // continue drops that client, and OwnedFd closes it.
    OwnedFd client(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
    if (client.get() < 0) break;
    // The accepted socket must block (with time-outs), whatever the listener's mode.
    ::fcntl(client.get(), F_SETFL, ::fcntl(client.get(), F_GETFL) & ~O_NONBLOCK);
    // With these time-outs, a client that sends a short header holds Poll for at most about a
    // second per read.
    SetTimeouts(client.get());
    if (!SameUser(client.get())) continue;
    // Two 32-bit words in host order: the message number, then the text length.
    std::uint32_t header[2];
    if (!ReadAll(client.get(), header, sizeof header)) continue;
    // The length is checked before allocating, so a header claiming 5000 bytes is dropped.
    if (!KnownMessage(header[0]) || header[1] > kChannelTextLimit) continue;
    ChannelRequest request{header[0], std::string(header[1], '\0')};
    if (header[1] && !ReadAll(client.get(), request.text.data(), header[1])) continue;
    // The text is a C string in the shared block: it ends at the first zero.
    request.text.resize(std::strlen(request.text.c_str()));
    // The handler runs synchronously; a failed write of the answer still counts the message as
    // handled.
    std::uint32_t answer = handle(request);
    WriteAll(client.get(), &answer, sizeof answer);
    ++handled;
  }
  return handled;
}

std::optional<std::uint32_t> SendToInstance(const std::string& path, std::uint32_t message,
                                            std::string_view text) {
  // Refused before connecting, since the server would drop a longer text.
  if (text.size() > kChannelTextLimit) return std::nullopt;
  OwnedFd fd(Connect(path));
  if (fd.get() < 0) return std::nullopt;
  // The cast cannot truncate, because the size is at most 4096.
  std::uint32_t header[2] = {message, static_cast<std::uint32_t>(text.size())};
  if (!WriteAll(fd.get(), header, sizeof header) || !WriteAll(fd.get(), text.data(), text.size()))
    return std::nullopt;
  std::uint32_t answer = 0;
  // Also nothing when the server dropped the connection without answering.
  if (!ReadAll(fd.get(), &answer, sizeof answer)) return std::nullopt;
  return answer;
}

}  // namespace mirel
