/*
 * Listens on this process's socket from a thread of its own, serving one connection at a time and
 * only a peer with the same uid. Each request is a fixed header plus at most kMaxAttachPayload
 * bytes. Serve maps the op onto the run's DebugTarget and answers with a header, then any result
 * bytes. The header carries ok, the last error on failure, and a value. When a session ends for
 * any reason, the debuggee is terminated and its events are drained. The destructor sets stop_,
 * which both loops test at least every 100 ms.
 */
#include "emu/debug_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "emu/attach_channel.h"

namespace mirel::emu {
namespace {

constexpr uint32_t kTerminatedByDebugger = 0x40010004;  // DBG_TERMINATE_PROCESS

// SO_PEERCRED gives the credentials of the process that connected.
bool SameUser(int connection) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == ::getuid();
}

}  // namespace

std::unique_ptr<DebugServer> DebugServer::Listen(AttachableRun& run, std::string& error) {
  if (!PrepareAttachDirectory(error)) return nullptr;
  std::string path = AttachSocketPath(static_cast<uint32_t>(::getpid()));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating null, so a path of exactly its size is refused.
  if (path.size() >= sizeof address.sun_path) {
    error = "socket path too long";
    return nullptr;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());  // left behind by an earlier process of the same id
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 1) != 0) {
    if (fd >= 0) ::close(fd);
    error = "cannot listen on " + path;
    return nullptr;
  }
  return std::unique_ptr<DebugServer>(new DebugServer(run, fd, path));
}

DebugServer::DebugServer(AttachableRun& run, int listener, std::string path)
    : run_(run), listener_(listener), path_(std::move(path)) {
  // The accept thread starts only after run_, listener_ and path_ are set, since it reads them.
  thread_ = std::thread([this] { Accept(); });
}

DebugServer::~DebugServer() {
  stop_ = true;
  // Joining first means the thread never polls a listener that has been closed.
  thread_.join();
  ::close(listener_);
  ::unlink(path_.c_str());
}

void DebugServer::Accept() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // The 100 ms timeout is what lets the loop notice stop_.
    if (::poll(&p, 1, 100) <= 0) continue;
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    if (SameUser(connection)) {
      run_.AttachDebugger();
      Serve(connection);
      // A debugger that goes away takes its debuggee with it.
      DebugTarget& t = run_.Target();
      t.TerminateProcess(kTerminatedByDebugger);
      DEBUG_EVENT e;
      // Each event is continued so the machine can go on to its exit. The loop ends at the exit
      // event, or when a second passes with no event.
      while (t.WaitForDebugEvent(e, 1000)) {
        t.ContinueDebugEvent(e.dwProcessId, e.dwThreadId, DBG_CONTINUE);
        if (e.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) break;
      }
    }
    ::close(connection);
  }
}

void DebugServer::Serve(int connection) {
  DebugTarget& t = run_.Target();
  AttachRequest q;
  std::vector<uint8_t> in, out;
  for (;;) {
    pollfd p{connection, POLLIN, 0};
    int ready = ::poll(&p, 1, 100);
    if (stop_) return;
    if (ready <= 0) continue;
    // A short header read means the debugger closed; returning ends the session.
    if (!ReceiveAll(connection, &q, sizeof q)) return;
    // A length over the limit ends the session rather than being allocated.
    if (q.length > kMaxAttachPayload) return;
    in.resize(q.length);
    if (q.length && !ReceiveAll(connection, in.data(), in.size())) return;
    AttachReply r;
    out.clear();
    auto give = [&](const void* data, size_t size) {
      out.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    };
    switch (static_cast<AttachOp>(q.op)) {
      case AttachOp::Wait: {
        DEBUG_EVENT e;
        // Capped at one second, so a single request holds this thread no longer than that.
        if ((r.ok = t.WaitForDebugEvent(e, std::min<uint32_t>(q.a, 1000)))) give(&e, sizeof e);
        break;
      }
      case AttachOp::Continue:
        r.ok = t.ContinueDebugEvent(q.a, q.b, q.c);
        break;
      case AttachOp::GetContext: {
        CONTEXT c{};
        c.ContextFlags = q.b;
        if ((r.ok = t.GetThreadContext(q.a, c))) give(&c, sizeof c);
        break;
      }
      case AttachOp::SetContext: {
        CONTEXT c{};
        // A payload that is not exactly one CONTEXT ends the session.
        if (in.size() != sizeof c) return;
        std::memcpy(&c, in.data(), sizeof c);
        r.ok = t.SetThreadContext(q.a, c);
        break;
      }
      case AttachOp::Read: {
        if (q.b > kMaxAttachPayload) return;
        std::vector<uint8_t> bytes(q.b);
        size_t done = 0;
        // Even when ok is false, the bytes that were read are sent, and value carries their count.
        r.ok = t.ReadProcessMemory(q.a, bytes.data(), bytes.size(), &done);
        r.value = static_cast<uint32_t>(done);
        give(bytes.data(), done);
        break;
      }
      case AttachOp::Write: {
        size_t done = 0;
        r.ok = t.WriteProcessMemory(q.a, in.data(), in.size(), &done);
        r.value = static_cast<uint32_t>(done);
        break;
      }
      case AttachOp::Protect:
        r.ok = t.VirtualProtectEx(q.a, q.b, q.c, &r.value);
        break;
      case AttachOp::Query: {
        MEMORY_BASIC_INFORMATION info;
        if ((r.ok = t.VirtualQueryEx(q.a, info) != 0)) give(&info, sizeof info);
        break;
      }
      case AttachOp::Suspend:
        r.value = t.SuspendThread(q.a);
        // 0xFFFFFFFF is the failure value of a suspend or resume count.
        r.ok = r.value != 0xFFFFFFFF;
        break;
      case AttachOp::Resume:
        r.value = t.ResumeThread(q.a);
        r.ok = r.value != 0xFFFFFFFF;
        break;
      case AttachOp::Selector: {
        LDT_ENTRY entry;
        if ((r.ok = t.GetThreadSelectorEntry(q.a, q.b, entry))) give(&entry, sizeof entry);
        break;
      }
      case AttachOp::Terminate:
        r.ok = t.TerminateProcess(q.a);
        break;
      // An unknown op ends the session without a reply.
      default:
        return;
    }
    if (!r.ok) r.lastError = t.GetLastError();
    r.length = static_cast<uint32_t>(out.size());
    if (!SendAll(connection, &r, sizeof r) || (!out.empty() && !SendAll(connection, out.data(), out.size())))
      return;
  }
}

}  // namespace mirel::emu
