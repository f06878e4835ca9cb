#pragma once
// How a second start and the programs of the compiler system reach the running instance: a local
// socket that only the same user can use. Each connection carries one message: its number
// (3501 open a file, 3502 a function declaration for the active document, 3503 the client size),
// and a text of up to 4096 bytes; the answer is one 32-bit number.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mirel {

inline constexpr std::uint32_t kOpenFileMessage = 3501, kFunctionDeclarationMessage = 3502,
                               kClientSizeMessage = 3503;
inline constexpr std::size_t kChannelTextLimit = 4096;

struct ChannelRequest {
  std::uint32_t message = 0;
  std::string text;
};

// "$XDG_RUNTIME_DIR/mirel/instance", or "/tmp/mirel-<uid>/instance" without a runtime directory.
std::string InstanceSocketPath();

class InstanceServer {
 public:
  // Starts listening at path, making its directory (mode 0700) when missing. Nothing when another
  // instance already answers there, or when the directory is not ours alone (then why is in error).
  static std::unique_ptr<InstanceServer> Listen(const std::string& path, std::string* error = nullptr);
  ~InstanceServer();
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

  // For the front end's event loop: readable when a client waits.
  int Fd() const { return fd_; }
  // Serves every client that waits (up to timeoutMs for the first): reads its message and sends
  // the handler's answer. Clients of another user and malformed messages are dropped unanswered.
  // Returns the number of messages handled.
  int Poll(int timeoutMs, const std::function<std::uint32_t(const ChannelRequest&)>& handle);

 private:
  InstanceServer(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

// Sends one message to the instance at path; its answer, or nothing when none listens.
std::optional<std::uint32_t> SendToInstance(const std::string& path, std::uint32_t message,
                                            std::string_view text = {});

}  // namespace mirel
