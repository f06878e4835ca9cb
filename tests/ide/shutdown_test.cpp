/*
 * Tests what closing the frame does in each case: with a modified document, during a debug
 * session, with a resource tool that refuses, and on the close-all command. Open starts a run with
 * two documents, marks one modified and registers a temporary file. Whether that file is deleted
 * shows whether shutdown finished. Press queues the answer to the "Modified files" form. It also
 * checks the form's buttons and records the names the form lists, and its return value is the
 * button pressed.
 */
#include <gtest/gtest.h>

#include "fakes.h"

namespace mirel::ide_test {
namespace {

struct Shutdown : AppFixture {
  // Presses a button of the "Modified files" form: 2 "&Cancel", 3 "&Save all", 4 "&Forget".
  HelpHost& form = host;
  std::vector<std::string> listed;
  void Press(int button) {
    // Queued forms are answered in order, so a test must press before the OnClose that shows the
    // form.
    form.forms.push_back([this, button](Form& f) {
      EXPECT_EQ(f.title, "Modified files");
      std::vector<std::string> buttons;
      for (const auto& c : f.controls) {
        if (c.kind == FormControl::Button) buttons.push_back(c.text);
        if (c.kind == FormControl::List) listed = c.items;
      }
      EXPECT_EQ(buttons, (std::vector<std::string>{"&Cancel", "&Save all", "&Forget"}));
      return button;
    });
  }

  std::string a, b;
  void Open() {
    // The capitals in this name let the tests see that the form lists names in lower case.
    a = File("Src/A.c");
    b = File("b.c");
    app = std::make_unique<Application>(form, mdi, docs, settings, Env(), hooks);
    app->Start("");
    app->OpenDocument(a);
    app->OpenDocument(b);
    docs.Doc(docs.Find(a)).modified = true;
    // The registered temporary file is deleted only when the close goes all the way.
    app->Temporaries().Register(File("tmp.1"));
  }
};

TEST_F(Shutdown, CancelKeepsEverythingOpen) {
  Open();
  Press(kIdCancel);
  EXPECT_FALSE(app->OnClose());
  EXPECT_EQ(listed, (std::vector<std::string>{ToLower(a)}));
  EXPECT_EQ(app->State().phase, StartPhase::Running);
  // A cancelled close writes no settings.
  EXPECT_EQ(settings.saves, 0);
  EXPECT_TRUE(FileExists((dir / "tmp.1").string()));
}

TEST_F(Shutdown, SaveAllSavesAndAFailedSaveKeepsTheFrame) {
  Open();
  Press(3);
  docs.Doc(docs.Find(a)).saveFails = true;
  // A failing save stops the close and the frame stays. The second attempt saves once and ends the
  // run.
  EXPECT_FALSE(app->OnClose());
  docs.Doc(docs.Find(a)).saveFails = false;
  Press(3);
  EXPECT_TRUE(app->OnClose());
  EXPECT_EQ(docs.Doc(docs.Find(a)).saves, 1);
  EXPECT_TRUE(app->State().frame.ended);
  // Only the close that succeeded wrote the settings.
  EXPECT_EQ(settings.saves, 1);
  EXPECT_FALSE(FileExists((dir / "tmp.1").string()));
}

TEST_F(Shutdown, ForgetClosesWithoutSavingAndKeepsTheFrameRectangle) {
  Open();
  Press(4);
  app->OnFrameMoved(11, 22, 700, 500, false, false);
  // Position 11 and height 500 come from the restored rectangle set just before. The maximised
  // move only sets the zoomed flag.
  app->OnFrameMoved(0, 0, 1920, 1080, true, false);  // maximised: the restored rectangle stays
  ++app->State().flags.helpUsed;
  EXPECT_TRUE(app->OnClose());
  EXPECT_EQ(docs.Doc(docs.Find(a)).saves, 0);
  EXPECT_EQ(settings.stored.frameX, 11);
  EXPECT_EQ(settings.stored.frameCY, 500);
  EXPECT_EQ(settings.stored.frameZoomed, 1);
  // Help was used during the run, so the close quits it once.
  EXPECT_EQ(form.helpQuits, 1);
}

TEST_F(Shutdown, DebugSessionIsAskedAboutFirst) {
  bool ended = false;
  hooks.attachDebugger = [](long, std::optional<long>) { return true; };
  hooks.endDebugSession = [&] { ended = true; };
  Open();
  app->OnAttachRequest(77);
  ASSERT_TRUE(app->State().flags.debuggingActive);
  // No answer is queued, so the confirmation counts as a No and the session stays.
  EXPECT_FALSE(app->OnClose());  // No
  EXPECT_EQ(form.Messages(), (std::vector<std::string>{"This will close the debugging session"}));
  EXPECT_FALSE(ended);
  form.answers.push_back(Answer::Yes);
  Press(4);
  EXPECT_TRUE(app->OnClose());
  EXPECT_TRUE(ended);
  // The debug menu is gone once the session ends.
  EXPECT_FALSE(HasDebugMenu(app->State().menu));
}

TEST_F(Shutdown, ResourceToolMayRefuse) {
  hooks.toolExists = [] { return true; };
  hooks.toolMayClose = [] { return false; };
  Open();
  EXPECT_FALSE(app->OnClose());
  // The tool's refusal stops the close before the modified-files form appears, so no names were
  // recorded.
  EXPECT_TRUE(listed.empty());
}

TEST_F(Shutdown, CloseAllCommandSettlesDocumentsThenGoesOn) {
  Open();
  Press(4);
  int dispatched = 0;
  app->Dispatcher().Parts().Register(1128, [&](CommandId, std::intptr_t) { ++dispatched; });
  // Command 1128 first settles the documents through the form (Forget here), closes every window,
  // then passes on to the registered handler once.
  app->OnCommand(1128, 0);
  EXPECT_TRUE(app->State().windows.empty());
  EXPECT_EQ(mdi.Children().size(), 0u);
  EXPECT_EQ(dispatched, 1);
  // The closed files go into the recent list in the order they were opened.
  EXPECT_EQ(app->State().recentFiles, (std::vector<std::string>{a, b}));
}

}  // namespace
}  // namespace mirel::ide_test
