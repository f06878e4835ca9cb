#pragma once
// The local socket through which a debugger attaches to a program that votrun runs with
// --attachable: one per process, in a directory only its user may enter, and requests and
// replies of fixed headers followed by their bytes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace mirel::emu {

enum class AttachOp : uint32_t {
  Wait = 1, Continue, GetContext, SetContext, Read, Write, Protect, Query, Suspend, Resume,
  Selector, Terminate,
};

struct AttachRequest {
  uint32_t op = 0;
  uint32_t a = 0, b = 0, c = 0;
  uint32_t length = 0;  // bytes that follow
};

struct AttachReply {
  uint32_t ok = 0;
  uint32_t lastError = 0;
  uint32_t value = 0;
  uint32_t length = 0;  // bytes that follow
};

constexpr uint32_t kMaxAttachPayload = 16u << 20;

// /tmp/mirel-<uid>/votrun-<pid>
std::string AttachSocketPath(uint32_t processId);
// Makes the per-user directory (mode 0700) or checks that the one there is ours and private.
bool PrepareAttachDirectory(std::string& error);
bool SendAll(int fd, const void* data, size_t size);
bool ReceiveAll(int fd, void* data, size_t size);

}  // namespace mirel::emu
