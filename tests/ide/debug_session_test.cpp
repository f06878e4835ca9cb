// The debugger in the IDE on a scripted host: F5 stops at main with the current-line mark, F2
// marks a breakpoint in the second file, the run commands step, a data breakpoint set in the
// breakpoints dialog fires on its write, Stop debugging ends it all.
#include "ide/debug_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "editor/view.h"
#include "editor/view_motion.h"
#include "ide/session.h"
#include "platform/form.h"
#include "platform/memory_mdi.h"
#include "platform/scripted_host.h"
#include "shell/menus.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
constexpr auto kWait = std::chrono::seconds(20);

class DebugSessionTest : public ::testing::Test {
 protected:
  DebugSessionTest() {
    fs::create_directories(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    ::setenv("MIREL_REGISTRY", (dir / "registry").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    session = std::make_unique<Session>(host, mdi, std::string(MIREL_ROOT) + "/bin/mirel");
    EXPECT_EQ(session->Start(""), StartResult::Running);
  }
  ~DebugSessionTest() override {
    session.reset();
    fs::current_path(startDir);
    fs::remove_all(dir);
  }

  DebugSession& Debugger() { return session->Debugger(); }

  // A command that lets the program go on, then what the debugger thread posted.
  void RunAndWait(int command) {
    session->Command(command);
    ASSERT_NE(Debugger().Engine(), nullptr);
    ASSERT_TRUE(Debugger().Engine()->WaitForStop(kWait));
    host.RunPosted();
  }

  std::string Where() {
    return fs::path(Debugger().CurrentFile()).filename().string() + ":" +
           std::to_string(Debugger().CurrentLine());
  }

  std::uint8_t LineFlags(const std::string& file, int line) {
    for (const auto& doc : session->GetEditor().documents.All())
      if (fs::path(doc->name).filename() == file) return doc->LineAt(line - 1)->flags;
    return 0;
  }

  fs::path startDir = fs::current_path();
  fs::path dir = fs::temp_directory_path() / ("debug-session-" + std::to_string(::getpid()));
  ScriptedHost host;
  MemoryMdi mdi;
  std::unique_ptr<Session> session;
};

TEST_F(DebugSessionTest, TheRoadThroughTwoFiles) {
  session->App().Hooks().debugExecutable(std::string(DEBUG_PROGRAMS) + "/two.exe", "");
  ASSERT_TRUE(Debugger().Engine()->WaitForStop(kWait));
  host.RunPosted();
  EXPECT_TRUE(session->App().State().flags.debuggingActive);
  EXPECT_TRUE(HasDebugMenu(session->App().State().menu));
  EXPECT_EQ(Where(), "main.c:7");
  EXPECT_TRUE(LineFlags("main.c", 7) & kLineCurrentMark);

  // F2 on the call of Twice in the second file.
  session->App().OpenDocument(Debugger().CurrentFile().substr(0, Debugger().CurrentFile().rfind('/')) +
                              "/shapes.c");
  View& shapes = *session->GetEditor().Active();
  GoToLineNumber(session->GetEditor(), shapes, 8, 0);  // line 9, counted from 0
  session->Command(300);
  host.RunPosted();
  EXPECT_TRUE(LineFlags("shapes.c", 9) & kLineDebuggerMark);
  ASSERT_EQ(Debugger().Remembered().size(), 1u);

  RunAndWait(340);  // F5
  EXPECT_EQ(Where(), "shapes.c:9");
  EXPECT_FALSE(LineFlags("main.c", 7) & kLineCurrentMark);
  RunAndWait(360);  // F4: over the call
  EXPECT_EQ(Where(), "shapes.c:10");
  RunAndWait(340);
  RunAndWait(350);  // F8: into it
  EXPECT_EQ(Where(), "shapes.c:2");
  RunAndWait(670);  // F9: out again
  EXPECT_EQ(Where(), "shapes.c:9");

  // Project > Breakpoints...: a data breakpoint on the global the loop writes.
  host.forms.push_back([](Form&) { return 24; });  // Data breakpoints...
  host.forms.push_back([](Form& data) {
    data.Find(40)->value = "counter";
    return kIdOk;
  });
  host.forms.push_back([](Form& edit) {
    EXPECT_EQ(edit.Find(11)->items.size(), 1u);  // the breakpoint in shapes.c
    EXPECT_EQ(edit.Find(11)->items[0].find("0x"), 0u);
    return kIdOk;
  });
  session->Command(1245);
  RunAndWait(340);
  EXPECT_EQ(Where(), "main.c:9") << "trapped after the write, at the loop's ++i";
  ASSERT_FALSE(host.Messages().empty());
  EXPECT_EQ(host.Messages().back().rfind("Data breakpoint 1 (at address 0x", 0), 0u);
  EXPECT_NE(host.Messages().back().find("Expression: \"counter\""), std::string::npos);

  session->Command(100);  // Stop debugging
  host.RunPosted();
  EXPECT_EQ(Debugger().Engine(), nullptr);
  EXPECT_FALSE(session->App().State().flags.debuggingActive);
  EXPECT_FALSE(HasDebugMenu(session->App().State().menu));
  EXPECT_EQ(Debugger().CurrentLine(), 0);
  EXPECT_TRUE(LineFlags("shapes.c", 9) & kLineDebuggerMark) << "the breakpoint stays remembered";
}

TEST_F(DebugSessionTest, BreakpointsDialogWithoutAProgram) {
  host.forms.push_back([](Form& f) {
    f.Find(12)->value = "shapes.c 9";
    return 20;  // Add
  });
  host.forms.push_back([](Form& f) {
    EXPECT_EQ(f.Find(11)->items, std::vector<std::string>{"{shapes.c 9 }"});
    f.Find(11)->selected = 0;
    f.onDoubleClick(f, 11);
    return 21;  // Erase
  });
  host.forms.push_back([](Form& f) {
    EXPECT_TRUE(f.Find(11)->items.empty());
    return kIdOk;
  });
  session->Command(1245);
  std::vector<std::string> messages = host.Messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2], "Breakpoint at shapes.c, line 9");
  EXPECT_EQ(messages.back(), "Breakpoint properties can be set when the debugger is active only");
  EXPECT_TRUE(Debugger().Remembered().empty());
}

}  // namespace
}  // namespace mirel
