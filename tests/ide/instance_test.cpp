/*
 * Runs two Applications in one test to check how a second instance behaves and how channel
 * messages act on the first. Both instances are built from the same Env, so they share one channel
 * path. When the second is started with a file, the first must poll its channel on another thread
 * so that the hand-over can be answered. The last test sends messages straight to
 * OnChannelMessage: a frame size query, function declarations and file opens.
 */
#include <gtest/gtest.h>

#include "fakes.h"

namespace mirel::ide_test {
namespace {

using SecondInstance = AppFixture;

TEST_F(SecondInstance, HandsItsFilesToTheFirstAndEnds) {
  std::string a = File("a.c");
  Application& first = Start("");
  ASSERT_GE(first.ChannelFd(), 0);

  ScriptedHost host2;
  MemoryMdi mdi2;
  FakeDocuments docs2;
  FakeSettings settings2;
  // Env() gives the same channel path as the first instance's, which is how the second finds it.
  Application second(host2, mdi2, docs2, settings2, Env());
  // The first instance answers while the second one starts.
  std::atomic<bool> done = false;
  std::thread serve([&] {
    while (!done) first.PollChannel(50);
  });
  StartResult result = second.Start(a);
  done = true;
  // The thread is joined before any check, so first's state is no longer being changed.
  serve.join();

  EXPECT_EQ(result, StartResult::HandedOver);
  EXPECT_TRUE(second.State().flags.secondaryInstance);
  EXPECT_TRUE(docs2.docs.empty());
  // The file named to the second instance opens in the first one.
  EXPECT_EQ(OpenNames(), (std::vector<std::string>{a}));
  EXPECT_EQ(mdi.State(mdi.Active()), ChildState::Maximised);
}

TEST_F(SecondInstance, WithoutFilesItOpensAtTheDefaultPlaceRestoresNothingAndHasNoAutosave) {
  std::string a = File("a.c");
  settings.stored.editorFlags = 47 | 64;
  settings.stored.frameCX = 600;
  settings.stored.frameCY = 400;
  settings.stored.openFiles = {{a, 0, 0, 0, 100, 100}};
  hooks.autosaveTick = [] {};
  Application& first = Start("");
  EXPECT_FALSE(first.State().flags.secondaryInstance);
  EXPECT_EQ(first.State().windows.size(), 1u);

  HelpHost host2;
  MemoryMdi mdi2;
  FakeDocuments docs2;
  Application second(host2, mdi2, docs2, settings, Env(), hooks);
  EXPECT_EQ(second.Start(""), StartResult::Running);
  EXPECT_TRUE(second.State().flags.secondaryInstance);
  EXPECT_TRUE(second.State().frame.useDefaultPosition);
  EXPECT_TRUE(second.State().windows.empty());
  // The autosave hook is set, yet the secondary instance starts no timer.
  EXPECT_TRUE(host2.timers.empty());
  EXPECT_EQ(second.ChannelFd(), -1);
}

TEST_F(SecondInstance, CompilerProgramsReachTheFrame) {
  std::string a = File("a.c");
  Application& app = Start(a);
  app.State().frame.clientWidth = 1024;
  app.State().frame.clientHeight = 700;
  // The reply packs the height into the high 16 bits and the width into the low ones: 700 << 16 |
  // 1024 = 45876224.
  EXPECT_EQ(app.OnChannelMessage({kClientSizeMessage, ""}), (700u << 16 | 1024u));

  // A declaration that the document does not hold yet is appended; the caret stays where it was.
  auto& doc = docs.Doc(app.ActiveDocument());
  doc.caretLine = 1;
  doc.functions = {{"main", 3}};
  app.OnChannelMessage({kFunctionDeclarationMessage, "long  WndProc (HWND h, UINT m);"});
  // The declaration is appended as written, double blank included, with only its semicolon dropped
  // and an empty body added.
  EXPECT_EQ(doc.lines, (std::vector<std::string>{"int x;", "long  WndProc (HWND h, UINT m)", "{", "}"}));
  EXPECT_TRUE(doc.modified);
  EXPECT_EQ(doc.caretLine, 1);
  // One it holds takes the caret to it.
  doc.modified = false;
  app.OnChannelMessage({kFunctionDeclarationMessage, "int main(void);"});
  EXPECT_EQ(doc.caretLine, 3);
  EXPECT_FALSE(doc.modified);

  // A path with no file on disk still opens a window and answers 1. A refused open answers 0.
  EXPECT_EQ(app.OnChannelMessage({kOpenFileMessage, (dir / "none.c").string()}), 1u);
  EXPECT_EQ(app.State().windows.size(), 2u);
  docs.refused.push_back((dir / "bad.c").string());
  EXPECT_EQ(app.OnChannelMessage({kOpenFileMessage, (dir / "bad.c").string()}), 0u);
}

}  // namespace
}  // namespace mirel::ide_test
