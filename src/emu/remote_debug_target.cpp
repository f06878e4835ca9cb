/*
 * Implements DebugTarget for a program another process runs, by turning each call into one
 * AttachRequest over that process's Unix stream socket, with an optional payload after it, and
 * reading back one AttachReply and its payload. Call holds a mutex for the whole exchange, so
 * requests from several threads never interleave on the socket. A broken exchange reports
 * ERROR_INVALID_HANDLE; otherwise the reply's lastError becomes the error. Starting or attaching
 * to a process is refused with ERROR_INVALID_PARAMETER.
 */
#include "emu/remote_debug_target.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "emu/attach_channel.h"

namespace mirel::emu {
namespace {

class RemoteDebugTarget final : public DebugTarget {
 public:
  explicit RemoteDebugTarget(int fd) : fd_(fd) {}
  // The target owns the socket and closes it when destroyed.
  ~RemoteDebugTarget() override { ::close(fd_); }

  bool CreateProcessA(const std::string&, const std::string&) override {
    lastError_ = ERROR_INVALID_PARAMETER;
    return false;
  }
  bool DebugActiveProcess(uint32_t) override {
    lastError_ = ERROR_INVALID_PARAMETER;
    return false;
  }

  bool WaitForDebugEvent(DEBUG_EVENT& event, uint32_t timeoutMs) override {
    return Call(AttachOp::Wait, {timeoutMs}, nullptr, 0, &event, sizeof event);
  }
  bool ContinueDebugEvent(uint32_t processId, uint32_t threadId, uint32_t status) override {
    return Call(AttachOp::Continue, {processId, threadId, status});
  }
  bool GetThreadContext(DebugHandle thread, CONTEXT& context) override {
    return Call(AttachOp::GetContext, {thread, context.ContextFlags}, nullptr, 0, &context,
                sizeof context);
  }
  bool SetThreadContext(DebugHandle thread, const CONTEXT& context) override {
    return Call(AttachOp::SetContext, {thread}, &context, sizeof context);
  }
  bool ReadProcessMemory(uint32_t address, void* buffer, size_t size, size_t* done) override {
    // The cap is checked before size is narrowed to 32 bits for the request; done gets the count
    // from the reply's value, 0 when the exchange breaks.
    if (size > kMaxAttachPayload) return Fail(ERROR_INVALID_PARAMETER);
    uint32_t got = 0;
    bool ok = Call(AttachOp::Read, {address, static_cast<uint32_t>(size)}, nullptr, 0, buffer,
                   size, &got);
    if (done) *done = got;
    return ok;
  }
  bool WriteProcessMemory(uint32_t address, const void* buffer, size_t size,
                          size_t* done) override {
    // The bytes travel as the request's payload, and put receives the count the reply reports.
    if (size > kMaxAttachPayload) return Fail(ERROR_INVALID_PARAMETER);
    uint32_t put = 0;
    bool ok = Call(AttachOp::Write, {address}, buffer, size, nullptr, 0, &put);
    if (done) *done = put;
    return ok;
  }
  bool VirtualProtectEx(uint32_t address, uint32_t size, uint32_t newProtect,
                        uint32_t* oldProtect) override {
    uint32_t old = 0;
    bool ok = Call(AttachOp::Protect, {address, size, newProtect}, nullptr, 0, nullptr, 0, &old);
    // oldProtect is written only when the call succeeded.
    if (ok && oldProtect) *oldProtect = old;
    return ok;
  }
  size_t VirtualQueryEx(uint32_t address, MEMORY_BASIC_INFORMATION& info) override {
    return Call(AttachOp::Query, {address}, nullptr, 0, &info, sizeof info) ? sizeof info : 0;
  }
  uint32_t SuspendThread(DebugHandle thread) override {
    // 0xFFFFFFFF stays the result when the exchange breaks, since Call writes value only after a
    // complete reply.
    uint32_t previous = 0xFFFFFFFF;
    Call(AttachOp::Suspend, {thread}, nullptr, 0, nullptr, 0, &previous);
    return previous;
  }
  uint32_t ResumeThread(DebugHandle thread) override {
    uint32_t previous = 0xFFFFFFFF;
    Call(AttachOp::Resume, {thread}, nullptr, 0, nullptr, 0, &previous);
    return previous;
  }
  bool GetThreadSelectorEntry(DebugHandle thread, uint32_t selector, LDT_ENTRY& entry) override {
    return Call(AttachOp::Selector, {thread, selector}, nullptr, 0, &entry, sizeof entry);
  }
  bool TerminateProcess(uint32_t exitCode) override {
    return Call(AttachOp::Terminate, {exitCode});
  }
  // Nothing is sent; the remote side gets no close request.
  bool CloseHandle(DebugHandle) override { return true; }
  uint32_t GetLastError() const override { return lastError_; }

 private:
  bool Fail(uint32_t error) {
    lastError_ = error;
    return false;
  }

  // One request and its reply; the reply's bytes (at most outSize) land in out.
  bool Call(AttachOp op, std::initializer_list<uint32_t> args, const void* in = nullptr,
            size_t inSize = 0, void* out = nullptr, size_t outSize = 0, uint32_t* value = nullptr) {
    std::lock_guard lock(mutex_);
    AttachRequest request;
    request.op = static_cast<uint32_t>(op);
    // args fill a, b and c in order, so one call passes at most three.
    uint32_t* fields[] = {&request.a, &request.b, &request.c};
    size_t i = 0;
    for (uint32_t v : args) *fields[i++] = v;
    request.length = static_cast<uint32_t>(inSize);
    AttachReply reply;
    // A short send or receive, or a reply announcing more bytes than out can hold, fails as
    // ERROR_INVALID_HANDLE; the length is checked before the payload is read, so out is never
    // overrun.
    if (!SendAll(fd_, &request, sizeof request) || (inSize && !SendAll(fd_, in, inSize)) ||
        !ReceiveAll(fd_, &reply, sizeof reply) || reply.length > outSize ||
        (reply.length && !ReceiveAll(fd_, out, reply.length)))
      return Fail(ERROR_INVALID_HANDLE);
    // value and lastError are taken from any complete reply, even one whose ok says the operation
    // failed.
    if (value) *value = reply.value;
    lastError_ = reply.lastError;
    return reply.ok != 0;
  }

  int fd_;
  std::mutex mutex_;
  // Atomic so GetLastError can read it without taking mutex_.
  std::atomic<uint32_t> lastError_{0};
};

}  // namespace

std::unique_ptr<DebugTarget> ConnectRemoteDebugTarget(uint32_t processId, uint32_t& lastError) {
  std::string path = AttachSocketPath(processId);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path needs room for the path and its terminating zero, which the memcpy copies too.
  if (path.size() >= sizeof address.sun_path) {
    lastError = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // SOCK_CLOEXEC keeps the descriptor out of programs this process starts.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) ::close(fd);
    lastError = ERROR_INVALID_PARAMETER;  // what the system says for an unknown process id
    return nullptr;
  }
  return std::make_unique<RemoteDebugTarget>(fd);
}

}  // namespace mirel::emu
