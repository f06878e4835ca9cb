/*
 * Tests how the application frame routes commands and frame messages. AppFixture's Start opens the
 * files named in its space-separated argument and returns the Application. Handlers registered on
 * the dispatcher's Parts() or Own() tables count what actually ran, while the hooks, host and docs
 * fakes record what the frame asked of the rest of the program. The checks cover the rules that
 * gate a command (an open document, a debug session, an active tool), the fallback for unknown
 * ids, and the menus, status line and messages that must agree with what ran.
 */
#include <gtest/gtest.h>

#include "fakes.h"

namespace mirel::ide_test {
namespace {

using Commands = AppFixture;

// The cast through unsigned char avoids undefined behaviour of toupper on negative chars. It gives
// Save As a name that differs from an open file only in case.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// With no document, 1103 never reaches its handler, while 1102 and 1276 each run once.
TEST_F(Commands, NoDocumentRuleThroughTheFrame) {
  Application& app = Start("");
  int saves = 0, opens = 0, openAll = 0;
  app.Dispatcher().Parts().Register(1103, [&](CommandId, std::intptr_t) { ++saves; });
  app.Dispatcher().Parts().Register(1102, [&](CommandId, std::intptr_t) { ++opens; });
  app.Dispatcher().Parts().Register(1276, [&](CommandId, std::intptr_t) { ++openAll; });
  for (CommandId id : {1103, 1102, 1276}) app.OnCommand(id, 0);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(openAll, 1);
  // Menus agree: Save is greyed, Open is not.
  app.OnMenuOpen();
  EXPECT_TRUE(FindMenuItem(app.State().menu, 1103)->greyed);
  EXPECT_FALSE(FindMenuItem(app.State().menu, 1102)->greyed);
}

// attachDebugger returning true lets OnAttachRequest(12) start a session. Before it, 1004 runs
// nothing. During it, 1004 runs 340 only, even though 1268 is registered in both the Parts and Own
// tables, and the status line stays empty.
TEST_F(Commands, F5DuringADebugSessionIsExecute) {
  hooks.attachDebugger = [](long, std::optional<long>) { return true; };
  std::string a = File("a.c");
  Application& app = Start(a);
  std::vector<CommandId> ran;
  for (CommandId id : {340, 1268})
    app.Dispatcher().Parts().Register(id, [&](CommandId got, std::intptr_t) { ran.push_back(got); });
  app.Dispatcher().Own().Register(1268, [&](CommandId got, std::intptr_t) { ran.push_back(got); });
  app.OnCommand(1004, 0);  // F5 before the session: no accelerator command of its own
  app.OnAttachRequest(12);
  app.OnCommand(1004, 0);
  EXPECT_EQ(ran, (std::vector<CommandId>{340}));
  EXPECT_EQ(host.status, "");
}

// Once toolActive returns true, 1103 goes to sendToTool instead of the editor's handler, which ran
// only for the first press. 7053 reaches the tool as well.
TEST_F(Commands, ToolForwardListGoesToTheActiveToolOnly) {
  bool toolActive = false;
  std::vector<CommandId> tool;
  hooks.toolActive = [&] { return toolActive; };
  hooks.sendToTool = [&](std::uint16_t id, std::intptr_t) {
    tool.push_back(id);
    return 0;
  };
  std::string a = File("a.c");
  Application& app = Start(a);
  int editorSaves = 0;
  app.Dispatcher().Parts().Register(1103, [&](CommandId, std::intptr_t) { ++editorSaves; });
  app.OnCommand(1103, 0);
  toolActive = true;
  app.OnCommand(1103, 0);
  app.OnCommand(7053, 0);
  EXPECT_EQ(editorSaves, 1);
  EXPECT_EQ(tool, (std::vector<CommandId>{1103, 7053}));
}

// Known menu commands without a handler show "<menu text> is not available yet". An unknown id
// returns 1 to leave the message to the frame.
TEST_F(Commands, CommandsOfLaterPartsSayTheyAreNotAvailable) {
  Application& app = Start(File("a.c"));
  app.OnCommand(1137, 0);
  EXPECT_EQ(host.status, "Find is not available yet");
  app.OnCommand(1125, 0);  // a menu item outside both tables
  EXPECT_EQ(host.status, "Macros... is not available yet");
  EXPECT_EQ(app.OnCommand(9999, 0), 1);  // not ours: default frame handling
}

// host.files queues the names the Save As dialog returns, and the active document is b, the last
// one opened. The upper-case spelling of a is refused with "Name already used" and b keeps its
// name. New.c is then taken: the document is renamed and saved once, and its window title is the
// lower-cased path.
TEST_F(Commands, SaveAsRefusesANameInUse) {
  std::string a = File("a.c"), b = File("b.c");
  Application& app = Start(a + " " + b);
  DocumentId active = app.ActiveDocument();
  host.files.push_back(Upper(a));
  app.OnCommand(1104, 0);
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Name already used"}));
  EXPECT_EQ(docs.Name(active), b);

  std::string c = (dir / "New.c").string();
  host.files.push_back(c);
  app.OnCommand(1104, 0);
  EXPECT_EQ(docs.Name(active), c);
  EXPECT_EQ(docs.Doc(active).saves, 1);
  EXPECT_EQ(mdi.Title(mdi.Active()), ToLower(c));
}

TEST_F(Commands, GoToLineTopAndEnd) {
  Application& app = Start(File("a.c"));
  auto& doc = docs.Doc(app.ActiveDocument());
  doc.lines = {"1", "2", "3", "4"};
  host.texts = {"0", "3"};
  app.OnCommand(1123, 0);
  EXPECT_EQ(doc.caretLine, 1);
  app.OnCommand(1123, 0);
  EXPECT_EQ(doc.caretLine, 3);
  app.OnCommand(1122, 0);
  EXPECT_EQ(doc.caretLine, 4);
  app.OnCommand(1121, 0);
  EXPECT_EQ(doc.caretLine, 1);
  app.OnCommand(1186, 2);
  EXPECT_EQ(doc.caretLine, 2);
}

// Execute asks for a program, arguments and a directory, then runs the inspector on the program
// through runAndWait. With answer 0 the program starts under conrun, its arguments split at spaces
// ("1 2" gives "1", "2"). With answer 1 a utility starts directly, and its quoted argument "a b.c"
// stays one word.
TEST_F(Commands, ExecuteAndUtilitiesAskTheInspectorAndUseTheConsoleRunner) {
  std::vector<std::vector<std::string>> inspected, started;
  std::vector<std::string> dirs;
  int inspectorAnswer = 0;
  hooks.runAndWait = [&](const std::vector<std::string>& argv) {
    inspected.push_back(argv);
    return inspectorAnswer;
  };
  hooks.start = [&](const std::vector<std::string>& argv, const std::string& d) {
    started.push_back(argv);
    dirs.push_back(d);
    return true;
  };
  settings.stored.utilities = {{1300, "lint", "lint.exe", "-v \"a b.c\"", "/work"},
                               {1302, "grep", "grep", "-n", ""}};
  Application& app = Start("");

  host.texts = {"hello.exe", "1 2", "/tmp"};
  app.OnCommand(1124, 0);
  EXPECT_EQ(inspected.back(), (std::vector<std::string>{"/opt/vot/bin/exscan", "/isdos", "hello.exe"}));
  EXPECT_EQ(started.back(), (std::vector<std::string>{"/opt/vot/bin/conrun", "hello.exe", "1", "2"}));
  EXPECT_EQ(dirs.back(), "/tmp");

  inspectorAnswer = 1;  // a windows program starts by itself
  app.OnCommand(1300, 0);
  EXPECT_EQ(started.back(), (std::vector<std::string>{"lint.exe", "-v", "a b.c"}));
  EXPECT_EQ(dirs.back(), "/work");
  // 1302 is also a help-menu entry; the utility given that id still runs.
  app.OnCommand(1302, 0);
  EXPECT_EQ(started.back(), (std::vector<std::string>{"grep", "-n"}));
  // No utility has this id.
  app.OnCommand(1305, 0);
  EXPECT_EQ(host.status, "Utility is not available yet");
  EXPECT_EQ(FindMenuItem(app.State().menu, 1300)->text, "lint");

  // A utility's menu hint is built from its program and argument text, while ordinary items show
  // their own help line. Closing the menu clears the status line.
  app.OnMenuSelect(1300);
  EXPECT_EQ(host.status, "Execute lint.exe -v \"a b.c\".");
  app.OnMenuSelect(1103);
  EXPECT_EQ(host.status, "Save the current file.");
  app.OnMenuClose();
  EXPECT_EQ(host.status, "");
}

TEST_F(Commands, UtilitiesDialogWithoutUtilities) {
  Application& app = Start("");
  app.OnCommand(1152, 0);
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{"No utilities defined"}));
}

// Both refusals appear in order: the empty project name first, then a make still running.
TEST_F(Commands, ShowResultsNeedsAProjectAndAFinishedBuild) {
  std::string project;
  hooks.projectName = [&] { return project; };
  Application& app = Start("");
  app.OnCommand(1192, 0);
  project = "demo";
  app.State().flags.makeRunning = true;
  app.OnCommand(1192, 0);
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{"No project defined", "Wait till make finishes"}));
}

// 1109 closes the active document, b and then a. The recent-files items list a at 1214 and b at
// 1215. Reopening b removes it from recentFiles, and its menu item disappears.
TEST_F(Commands, RecentFilesReopenAndLeaveTheMenu) {
  std::string a = File("a.c"), b = File("b.c");
  Application& app = Start(a + " " + b);
  app.OnCommand(1109, 0);  // closes b
  app.OnCommand(1109, 0);  // closes a
  EXPECT_EQ(FindMenuItem(app.State().menu, 1214)->text, a);
  EXPECT_EQ(FindMenuItem(app.State().menu, 1215)->text, b);
  app.OnCommand(1215, 0);
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{b}));
  EXPECT_EQ(app.State().recentFiles, (std::vector<std::string>{a}));
  EXPECT_EQ(FindMenuItem(app.State().menu, 1215), nullptr);
}

// MANPATH must be set before Start and is unset after the commands. printf resolves to
// man3/printf.3.gz, not to the uncompressed man2/printf.2. An unknown word yields an empty page,
// the index. helpUsed counts all three requests.
TEST_F(Commands, HelpOnTheWordShowsItsManualPageElseTheIndex) {
  std::filesystem::create_directories(dir / "man" / "man2");
  std::filesystem::create_directories(dir / "man" / "man3");
  std::ofstream(dir / "man" / "man2" / "write.2.gz") << "";
  std::ofstream(dir / "man" / "man3" / "printf.3.gz") << "";
  std::ofstream(dir / "man" / "man2" / "printf.2") << "";
  ::setenv("MANPATH", (dir / "man").c_str(), 1);
  Application& app = Start(File("a.c"));
  auto& doc = docs.Doc(app.ActiveDocument());
  doc.word = "printf";
  app.OnCommand(1296, 0);
  doc.word = "write";
  app.OnCommand(1258, 0);
  doc.word = "no_such_word";
  app.OnCommand(1296, 0);
  ::unsetenv("MANPATH");
  EXPECT_EQ(host.helpPages, (std::vector<std::string>{(dir / "man/man3/printf.3.gz").string(),
                                                      (dir / "man/man2/write.2.gz").string(), ""}));
  EXPECT_EQ(app.State().flags.helpUsed, 3);
}

// Regaining focus posts a change check, which runs only in RunPosted. Activation copies the host
// clipboard into the documents, and deactivation copies it back out. Dropping b and a leaves a
// open once, with b added after it. A menu character 'q' is not handled and runs no 1106.
TEST_F(Commands, FrameMessagesForFocusClipboardDropAndMenuCharacters) {
  std::string a = File("a.c"), b = File("b.c");
  Application& app = Start(a);
  app.OnFocus(false);
  app.OnFocus(true);
  host.RunPosted();
  EXPECT_EQ(docs.changeChecks, 1);

  host.clipboard = "from outside";
  app.OnActivateApplication(true);
  EXPECT_EQ(docs.clipboard, "from outside");
  docs.clipboard = "from inside";
  app.OnActivateApplication(false);
  EXPECT_EQ(host.clipboard, "from inside");

  app.OnDropFiles({b, a});
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{a, b}));

  int quits = 0;
  app.Dispatcher().Own().Register(1106, [&](CommandId, std::intptr_t) { ++quits; });
  EXPECT_FALSE(app.OnMenuCharacter('q'));
  EXPECT_EQ(quits, 0);
}

// 4024 and 5024 go to the debugger hook, 26025 to the build hook, and 5025 is not claimed. For
// 26025, result is 1 while makeRunning is set and 0 otherwise.
TEST_F(Commands, DebuggerAndBuildMessagesGoToTheirParts) {
  std::vector<int> debugger, build;
  hooks.debuggerNotification = [&](int m, std::intptr_t, std::intptr_t) { debugger.push_back(m); };
  hooks.buildMessage = [&](int m, std::intptr_t, std::intptr_t) { build.push_back(m); };
  Application& app = Start("");
  std::intptr_t result = -1;
  EXPECT_TRUE(app.OnPartMessage(4024, 0, 0, result));
  EXPECT_TRUE(app.OnPartMessage(5024, 0, 0, result));
  EXPECT_FALSE(app.OnPartMessage(5025, 0, 0, result));
  EXPECT_TRUE(app.OnPartMessage(26025, 0, 0, result));
  EXPECT_EQ(result, 0);
  app.State().flags.makeRunning = true;
  EXPECT_TRUE(app.OnPartMessage(26025, 0, 0, result));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(debugger, (std::vector<int>{4024, 5024}));
  EXPECT_EQ(build, (std::vector<int>{26025}));
}

}  // namespace
}  // namespace mirel::ide_test
