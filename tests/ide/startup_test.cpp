/*
 * Tests how the Application reads its command line and stored settings at start. It covers quiet
 * starts, files and quoted names, missing files, project and debugger options, restoring windows,
 * and setting up the frame, directory, PATH and timers. Every test starts through AppFixture, so
 * files resolve against the fixture's directory. Directory and PATH changes show up in the
 * fixture's cwd and path strings. Each test then checks the Application's state, the fake MDI and
 * documents, and the host's messages.
 */
#include <gtest/gtest.h>

#include "fakes.h"

namespace mirel::ide_test {
namespace {

using Startup = AppFixture;

TEST_F(Startup, QuietStartShowsNoSplashReopensNothingAndSavesNothing) {
  std::string a = File("a.c");
  settings.stored.openFiles = {{a, 0, 0, 0, 100, 100}};
  Application& app = Start("/w");
  EXPECT_FALSE(app.State().flags.showSplash);
  EXPECT_TRUE(app.State().windows.empty());
  // A "/w" start neither reopens the stored list nor saves settings on close.
  EXPECT_TRUE(app.OnClose());
  EXPECT_EQ(settings.saves, 0);
}

TEST_F(Startup, FilesOnTheCommandLineOpenExactlyThoseMaximisedAndLeaveSettingsAlone) {
  std::string a = File("a.c"), b = File("b.c"), old = File("old.c");
  settings.stored.openFiles = {{old, 0, 0, 0, 100, 100}};
  Application& app = Start(a + " " + b);
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{a, b}));
  // The last file named becomes the active document.
  EXPECT_EQ(docs.Name(app.ActiveDocument()), b);
  EXPECT_EQ(mdi.State(mdi.Active()), ChildState::Maximised);
  EXPECT_FALSE(app.State().filesBarShown);
  EXPECT_TRUE(app.OnClose());
  EXPECT_EQ(settings.saves, 0);
  // Files on the command line leave the stored list as it was: one entry, never saved.
  EXPECT_EQ(settings.stored.openFiles.size(), 1u);
}

TEST_F(Startup, MoreThanThreeFilesShowTheFilesBar) {
  for (auto n : {"1.c", "2.c", "3.c", "4.c"}) File(n);
  // Relative names resolve against cwd, which the fixture sets to its directory.
  Start("1.c 2.c 3.c 4.c");
  EXPECT_EQ(app->State().windows.size(), 4u);
  EXPECT_TRUE(app->State().filesBarShown);
}

TEST_F(Startup, QuotedNameWithBlanksIsOneFile) {
  std::string spaced = File("my file.c");
  // A file called "my" also exists, so splitting the quoted name at its blank would have opened
  // something.
  File("my");
  Start("\"my file.c\"");
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{spaced}));
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(Startup, MissingCommandLineFileIsReportedAndTheOthersStillOpen) {
  std::string a = File("a.c");
  Start("nothere.c a.c");
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{"[nothere.c]: incorrect file name"}));
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{a}));
}

TEST_F(Startup, ProjectOptionOpensTheProjectAndNoFiles) {
  std::string a = File("a.c"), listed = File("listed.c");
  std::string opened;
  hooks.openProject = [&](const std::string& name) {
    opened = name;
    return true;
  };
  hooks.projectName = [&] { return opened; };
  settings.stored.openFiles = {{listed, 0, 0, 0, 100, 100}};  // the project's own list
  Application& app = Start("/prj:Demo " + a);
  // Everything after "/prj:" goes to the project hook, a's path included, and no file from the
  // line opens.
  EXPECT_EQ(opened, "Demo " + a);
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{listed}));
  // The title is "mirel-" and the project name in lower case.
  EXPECT_EQ(app.State().frame.title, "mirel-demo " + ToLower(a));
}

TEST_F(Startup, ReopensPreviousDocumentsWithTheirWindowStates) {
  std::string a = File("a.c"), b = File("b.c"), c = File("c.c");
  std::string gone = (dir / "gone.c").string();
  settings.stored.currentFile = b;
  settings.stored.openFiles = {
      {a, 5, -1 - 10, 20, 300, 200},   // minimised
      {gone, 0, 0, 0, 100, 100},
      {b, 7, 30, 40, -1 - 330, 240},   // the maximised one
      {c, 0, 50, 60, 350, 260},
  };
  Application& app = Start("");
  // The missing file is skipped and the rest keep their stored order.
  ASSERT_EQ(OpenNames(), (std::vector<std::string>{a, b, c}));
  const auto& w = app.State().windows;
  EXPECT_EQ(mdi.State(w[0].window), ChildState::Minimised);
  // A left value of -1 - 10 = -11 marks the window minimised and gives back 10 as its left edge.
  EXPECT_EQ(mdi.ChildRect(w[0].window), (Rect{10, 20, 300, 200}));
  EXPECT_EQ(mdi.State(w[1].window), ChildState::Maximised);
  // Likewise a right value of -1 - 330 marks the maximised window and gives back 330.
  EXPECT_EQ(mdi.ChildRect(w[1].window), (Rect{30, 40, 330, 240}));
  EXPECT_EQ(mdi.State(w[2].window), ChildState::Normal);
  // The stored current file, b, becomes the active window.
  EXPECT_EQ(mdi.Active(), w[1].window);
  EXPECT_EQ(docs.TopLine(w[0].document), 5);
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Impossible to reload the following files:\n" + gone}));
  EXPECT_EQ(host.shown[0].title, "File(s) not found");

  // The same marks come back at exit.
  ASSERT_TRUE(app.OnClose());
  EXPECT_EQ(settings.saves, 1);
  std::vector<OpenFileEntry> expected = {settings.stored.openFiles[0]};
  EXPECT_EQ(settings.stored.openFiles[0], (OpenFileEntry{a, 5, -1 - 10, 20, 300, 200}));
  // The missing file is dropped, so b's entry moves up to the second place.
  EXPECT_EQ(settings.stored.openFiles[1], (OpenFileEntry{b, 7, 30, 40, -1 - 330, 240}));
  EXPECT_EQ(settings.stored.openFiles.size(), 3u);
  EXPECT_EQ(settings.stored.currentFile, b);
}

TEST_F(Startup, MissingCurrentFileIsForgotten) {
  std::string gone = (dir / "gone.c").string();
  settings.stored.currentFile = gone;
  settings.stored.openFiles = {{gone, 0, 0, 0, 100, 100}};
  Application& app = Start("");
  // A current file that no longer exists is cleared from the settings.
  EXPECT_TRUE(app.State().settings.currentFile.empty());
}

TEST_F(Startup, FrameDirectoryPathAndTimers) {
  settings.stored.frameX = 10;
  settings.stored.frameY = 20;
  settings.stored.frameCX = 640;
  settings.stored.frameCY = 480;
  settings.stored.frameZoomed = 1;
  settings.stored.currentDir = (dir / "nowhere").string();
  settings.stored.editorFlags = 47 | 64;
  int ticks = 0;
  hooks.autosaveTick = [&] { ++ticks; };
  Application& app = Start("");
  const FrameState& f = app.State().frame;
  EXPECT_FALSE(f.useDefaultPosition);
  EXPECT_EQ(f.cx, 640);
  EXPECT_TRUE(f.zoomed);
  EXPECT_TRUE(f.visible);
  EXPECT_EQ(f.title, "mirel");
  // The stored directory does not exist, so it is reported and cwd stays where it was.
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Directory " + (dir / "nowhere").string() + " doesn't exist"}));
  EXPECT_EQ(cwd, dir.string());
  // The compiler root's bin directory is put in front of the existing PATH.
  EXPECT_EQ(path, "/opt/vot/bin:/usr/bin");
  // This value is built from the stored directory even though that directory is missing.
  EXPECT_EQ(app.State().cmsDir, (dir / "nowhere" / "CMS").string());
  ASSERT_TRUE(host.timers.count(kAutosaveTimer));
  EXPECT_EQ(host.timers[kAutosaveTimer].first, 180000);
  app.End();
  // End removes the autosave timer.
  EXPECT_FALSE(host.timers.count(kAutosaveTimer));
}

TEST_F(Startup, UnreadableSettingsMakeTheProgramDirectoryTheRoot) {
  settings.loadFails = true;
  path = "/usr/bin:" + (dir / "bin").string();
  Application& app = Start("");
  // Without settings, the program's own directory becomes the compiler root.
  EXPECT_EQ(app.State().compilerRoot, (dir / "bin").string());
  // PATH is not changed because it already holds the root's bin directory.
  EXPECT_EQ(path, "/usr/bin:" + (dir / "bin").string());  // already on PATH
  EXPECT_TRUE(app.State().frame.useDefaultPosition);
}

TEST_F(Startup, ProcessIdAttachesTheDebuggerAndSkipsFilesAndFrame) {
  std::string a = File("a.c");
  settings.stored.openFiles = {{a, 0, 0, 0, 100, 100}};
  long attached = 0;
  std::optional<long> event;
  hooks.attachDebugger = [&](long pid, std::optional<long> e) {
    attached = pid;
    event = e;
    return true;
  };
  Application& app = Start("-p 4321 -e 9 " + a);
  EXPECT_EQ(attached, 4321);
  EXPECT_EQ(event, 9);
  EXPECT_TRUE(app.State().flags.debuggingActive);
  EXPECT_TRUE(HasDebugMenu(app.State().menu));
  EXPECT_TRUE(app.State().windows.empty());
  // Attaching the debugger leaves the frame hidden, opens no files and turns off saving settings
  // on exit.
  EXPECT_FALSE(app.State().frame.visible);
  EXPECT_FALSE(app.State().flags.saveSettingsOnExit);
}

TEST_F(Startup, ExecutableNamedFirstGoesToTheDebugger) {
  std::string exe = File("out/HELLO.EXE");
  std::string got, args;
  hooks.debugExecutable = [&](const std::string& e, const std::string& a) {
    got = e;
    args = a;
  };
  Start("out/HELLO.EXE one two");
  EXPECT_EQ(got, exe);
  // The executable gets its full path, the rest of the line becomes its arguments, and cwd moves
  // to the executable's directory.
  EXPECT_EQ(args, "one two");
  EXPECT_EQ(cwd, (dir / "out").string());
}

}  // namespace
}  // namespace mirel::ide_test
