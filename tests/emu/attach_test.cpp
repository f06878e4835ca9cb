// A program started by votrun --attachable, attached to by its process id.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "emu/emulator_debug_target.h"
#include "emu_test_support.h"

namespace mirel::emu {
namespace {

// Runs votrun as a child process with its standard output on a pipe; the parent keeps only the
// first line, which the test reads as a hexadecimal address.
class Child {
 public:
  // Starts votrun --attachable on the program; its first output line is kept.
  explicit Child(const std::string& program) {
    // If the pipe fails, the constructor returns with no child, a pid_ of -1 and an empty
    // firstLine, which the test's first assertion catches.
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      // A failed chdir exits with 126 and a failed exec with 127; in both cases no first line is
      // written.
      if (::chdir(EMU_PROGRAMS) != 0) ::_exit(126);
      std::string votrun = std::string(MIREL_ROOT) + "/bin/votrun";
      // votrun picks its runner itself: the emulator unless these tests run natively.
      if (TestProcessor())
        ::execl(votrun.c_str(), "votrun", "--attachable", program.c_str(), nullptr);
      else
        ::execl(votrun.c_str(), "votrun", "--emulate", "--attachable", program.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    // This reads at most 63 characters of the first line, newline included, and then closes the
    // read end.
    FILE* in = ::fdopen(out[0], "r");
    char line[64] = {};
    if (in && std::fgets(line, sizeof line, in)) firstLine = line;
    if (in) std::fclose(in);
  }

  // Returns the exit status, or -1 when the child did not exit normally; resetting pid_ keeps the
  // destructor from killing a process that has already been reaped.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A child still running when the test ends is killed and reaped.
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid_ = -1;
  std::string firstLine;
};

TEST(Attach, DebuggerAttachesByProcessIdAndSeesTheProgramEnd) {
  Child child("waiter.exe");
  ASSERT_FALSE(child.firstLine.empty());
  // The first output line is the address of a flag in the program, written in hexadecimal.
  uint32_t flag = static_cast<uint32_t>(std::stoul(child.firstLine, nullptr, 16));
  auto target = MakeEmulatorDebugTarget();
  bool attached = false;
  // The socket appears right after the program's start; give it a moment.
  for (int i = 0; i < 200 && !attached; ++i) {
    // Up to 200 tries 10 ms apart, about two seconds in all.
    attached = target->DebugActiveProcess(static_cast<uint32_t>(child.pid_));
    if (!attached) ::usleep(10000);
  }
  ASSERT_TRUE(attached);
  DEBUG_EVENT e;
  std::string codes;
  CREATE_PROCESS_DEBUG_INFO process{};
  do {
    ASSERT_TRUE(target->WaitForDebugEvent(e, 5000));
    codes += std::to_string(e.dwDebugEventCode);
    if (e.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) process = e.CreateProcessInfo;
    // Every event before the first exception is continued; the attach breakpoint is held so the
    // flag can be written while the program is stopped.
    if (e.dwDebugEventCode != EXCEPTION_DEBUG_EVENT) {
      ASSERT_TRUE(target->ContinueDebugEvent(e.dwProcessId, e.dwThreadId, DBG_CONTINUE));
    }
  } while (e.dwDebugEventCode != EXCEPTION_DEBUG_EVENT);
  EXPECT_EQ(codes, "3661");  // process, two DLLs, the attach breakpoint
  EXPECT_EQ(e.Exception.ExceptionRecord.ExceptionCode, EXCEPTION_BREAKPOINT);
  EXPECT_EQ(process.lpBaseOfImage, 0x400000u);
  CONTEXT c{};
  c.ContextFlags = CONTEXT_FULL;
  EXPECT_TRUE(target->GetThreadContext(process.hThread, c));
  uint32_t one = 1;
  // Once the flag is 1, the test expects the program to end with exit code 5.
  ASSERT_TRUE(target->WriteProcessMemory(flag, &one, 4, nullptr));
  ASSERT_TRUE(target->ContinueDebugEvent(e.dwProcessId, e.dwThreadId, DBG_CONTINUE));
  // Later events, whatever their kind, are continued until the process exit arrives.
  for (;;) {
    ASSERT_TRUE(target->WaitForDebugEvent(e, 10000));
    if (e.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) break;
    target->ContinueDebugEvent(e.dwProcessId, e.dwThreadId, DBG_CONTINUE);
  }
  EXPECT_EQ(e.ExitProcess.dwExitCode, 5u);
  // The exit event is continued too before the child is reaped, and votrun's own exit status is
  // expected to be the program's 5.
  ASSERT_TRUE(target->ContinueDebugEvent(e.dwProcessId, e.dwThreadId, DBG_CONTINUE));
  EXPECT_EQ(child.Wait(), 5);
}

TEST(Attach, UnknownProcessIdIsRefused) {
  auto target = MakeEmulatorDebugTarget();
  // A process id that no running program has.
  EXPECT_FALSE(target->DebugActiveProcess(0x7FFFFFF0));
  EXPECT_EQ(target->GetLastError(), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace mirel::emu
