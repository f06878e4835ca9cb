/*
 * Checks the single-instance channel over a Unix domain socket. InstanceServer::Listen creates the
 * socket in an owner-only directory, SendToInstance sends a message number with optional text and
 * waits for a 32-bit answer, and Poll hands each request to a callback whose result is sent back.
 * The tests cover two clients at once, unknown or oversized requests, a directory others can enter
 * and a socket file left behind.
 */
#include "platform/instance_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <future>

namespace mirel {
namespace {

namespace fs = std::filesystem;

struct ChannelFixture : ::testing::Test {
  // The directory is named after the process id and removed in TearDown, so each run starts with
  // no socket.
  fs::path dir = fs::temp_directory_path() / ("mirel-chan-" + std::to_string(::getpid()));
  std::string path = (dir / "run" / "instance").string();
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ChannelFixture, MessagesReachTheServerAndTheAnswerComesBack) {
  fs::create_directories(dir);
  auto server = InstanceServer::Listen(path);
  ASSERT_TRUE(server);
  struct stat st;
  ASSERT_EQ(::stat((dir / "run").c_str(), &st), 0);
  // Listen created the run directory itself and gave it owner-only permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A second instance finds the first and does not listen itself.
  EXPECT_EQ(InstanceServer::Listen(path), nullptr);

  // Each client runs on its own thread because SendToInstance blocks until answered; the loop
  // below polls until both requests have arrived.
  auto answer = std::async(std::launch::async, [&] {
    return SendToInstance(path, kClientSizeMessage);
  });
  auto open = std::async(std::launch::async, [&] {
    return SendToInstance(path, kOpenFileMessage, "/src/a.c");
  });
  std::vector<ChannelRequest> got;
  auto handle = [&](const ChannelRequest& r) -> std::uint32_t {
    got.push_back(r);
    // The size answer packs 600 into the upper 16 bits and 800 into the lower, 0x02580320, and the
    // client must get it back unchanged.
    return r.message == kClientSizeMessage ? (600u << 16 | 800u) : 1u;
  };
  while (got.size() < 2) server->Poll(2000, handle);
  EXPECT_EQ(answer.get(), (600u << 16 | 800u));
  EXPECT_EQ(open.get(), 1u);
  bool sawOpen = false;
  for (const auto& r : got) sawOpen |= r.message == kOpenFileMessage && r.text == "/src/a.c";
  EXPECT_TRUE(sawOpen);
}

TEST_F(ChannelFixture, BadMessagesAreIgnoredAndTheServerGoesOn) {
  fs::create_directories(dir);
  auto server = InstanceServer::Listen(path);
  ASSERT_TRUE(server);
  int handled = 0;
  auto handle = [&](const ChannelRequest&) -> std::uint32_t { return ++handled; };

  // An unknown message number gets no answer, so the client sees nullopt.
  auto unknown = std::async(std::launch::async, [&] { return SendToInstance(path, 4242, "x"); });
  server->Poll(2000, handle);
  EXPECT_EQ(unknown.get(), std::nullopt);

  // A header that claims more text than the shared block holds.
  auto oversized = std::async(std::launch::async, [&] {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The header is the message number followed by a text length of 1 << 20 bytes, with no text
    // sent after it.
    std::uint32_t header[2] = {kOpenFileMessage, 1u << 20};
    ::send(fd, header, sizeof header, 0);
    std::uint32_t reply;
    ssize_t n = ::recv(fd, &reply, sizeof reply, 0);
    ::close(fd);
    return n;
  });
  server->Poll(2000, handle);
  // recv returning 0 means the server closed the connection, and handled staying 0 shows the
  // callback never saw either bad request.
  EXPECT_EQ(oversized.get(), 0);  // closed without an answer
  EXPECT_EQ(handled, 0);

  // The callback returns ++handled, so an answer of 1 shows this is the first request it was given
  // and that the server still serves after the bad ones.
  auto good = std::async(std::launch::async, [&] { return SendToInstance(path, kOpenFileMessage, "b.c"); });
  server->Poll(2000, handle);
  EXPECT_EQ(good.get(), 1u);
}

TEST_F(ChannelFixture, RefusesADirectoryOthersCanEnterAndReplacesAStaleSocket) {
  fs::create_directories(dir / "run");
  ::chmod((dir / "run").c_str(), 0755);
  std::string error;
  EXPECT_EQ(InstanceServer::Listen(path, &error), nullptr);
  EXPECT_NE(error.find("not a private directory"), std::string::npos);

  ::chmod((dir / "run").c_str(), 0700);
  { auto first = InstanceServer::Listen(path); }
  // A socket file left behind without a listener does not make a second instance.
  int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, path.c_str());
  // Binding and closing without listen leaves a socket file on which nothing accepts connections.
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::close(stale);
  EXPECT_NE(InstanceServer::Listen(path), nullptr);
  // The server made on the line above is a temporary destroyed at the end of that statement, so
  // this send finds no one to answer.
  EXPECT_EQ(SendToInstance(path, kOpenFileMessage, "a.c"), std::nullopt);
}

}  // namespace
}  // namespace mirel
