// The restore check at start-up: copies left by a crashed run come back as modified documents.
#include <gmock/gmock.h>

#include <filesystem>

#include "editor/autosave.h"
#include "editor/document_file.h"
#include "editor/document_list.h"
#include "editor_fixture.h"
#include "platform/paths.h"
#include "shell/settings.h"

namespace mirel {
namespace {

constexpr int kRestore = 3;

class AutosaveRestoreTest : public EditorTest {
 protected:
  // Every test starts with autosave switched on and the autosave directory under root already
  // present, so copies can be left there before the check runs.
  AutosaveRestoreTest() {
    ctx.editorFlags = kAutoSave;
    std::filesystem::create_directories(Path("root/mirelautosave"));
  }
  // A copy as a crashed run leaves it.
  std::string LeftOver(const std::string& file, const std::string& document,
                       const std::string& text) {
    // The copy begins with a header line naming the document and a time stamp, ended by CRLF, and
    // the document text follows.
    return WriteFile("root/mirelautosave/" + file,
                     "Autosaved " + document + " 2026.12.13.1.2.3\r\n" + text);
  }
  void Answer(int button, std::vector<std::string>* listed = nullptr) {
    // Queues a handler for the next form the host shows. It checks the title and the Restore
    // button, copies the items of control 10 into listed when asked, and returns button as the
    // user's choice.
    host.forms.push_back([=](Form& form) {
      EXPECT_EQ(form.title, "Restore auto saved files");
      EXPECT_EQ(form.Find(kRestore)->text, "Restore");
      if (listed) *listed = form.Find(10)->items;
      return button;
    });
  }

  DocumentList documents{allocator};
  // Declared after documents, so it is built with a reference to a list that is already
  // constructed.
  Autosave autosave{ctx, documents, Path("root")};
};

TEST_F(AutosaveRestoreTest, RestoredDocumentsAreNewOrReloadedAndModified) {
  const std::string openName = WriteFile("Open.c", "on disk\n");
  Document* open = OpenDocument(ctx, documents, openName);
  ASSERT_NE(open, nullptr);
  const std::int64_t openTime = open->fileTime;
  const std::string lostName = Path("My Dir/Lost.c");
  LeftOver("open.c", openName, "edited\r\n");
  LeftOver("lost.c", lostName, "line 1\r\nline 2\r\n");
  std::vector<Document*> activated;
  ctx.activateDocument = [&](Document& doc) { activated.push_back(&doc); };
  std::vector<std::string> listed;
  Answer(kRestore, &listed);

  // With Restore answered, Start returns 1 and leaves the autosave timer running.
  EXPECT_EQ(autosave.Start(), 1);
  // The form lists the lost document before the open one, each name lowercased and followed by the
  // stamp from its copy's header.
  EXPECT_EQ(listed, (std::vector<std::string>{ToLower(lostName) + " 2026.12.13.1.2.3",
                                               ToLower(openName) + " 2026.12.13.1.2.3"}));
  EXPECT_TRUE(host.Showed("Autosaved files restored in the editor"));
  EXPECT_EQ(host.timers.count(Autosave::kTimerId), 1u);

  // The name keeps its case and its blank; the header line comes back as part of the text.
  Document* lost = documents.Find(lostName, false);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->name, lostName);
  EXPECT_EQ(lost->Lines(), (std::vector<std::string>{"Autosaved " + lostName +
                                                         " 2026.12.13.1.2.3",
                                                     "line 1", "line 2"}));
  EXPECT_TRUE(lost->Has(kDocModified));
  EXPECT_EQ(CaretOf(*lost), (std::pair<int, int>{0, 0}));

  EXPECT_EQ(open->Lines().back(), "edited");
  // The open document takes the copy's text without a new file time, and is marked modified like
  // the new one.
  EXPECT_EQ(open->fileTime, openTime);
  EXPECT_TRUE(open->Has(kDocModified));
  EXPECT_EQ(activated.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_empty(Path("root/mirelautosave")));
}

TEST_F(AutosaveRestoreTest, CancelAsksWhetherToEraseTheCopies) {
  const std::string copy = LeftOver("a.c", Path("a.c"), "a\r\n");
  // Cancel on the form leads to a yes/no question. With No the copies stay, no document is opened,
  // and the check returns 0.
  Answer(kIdCancel);
  host.answers.push_back(mirel::Answer::No);
  EXPECT_EQ(autosave.RestoreCheck(), 0);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Erase the autosaved files?"});
  EXPECT_TRUE(FileExists(copy));  // left for the next start
  EXPECT_TRUE(documents.All().empty());

  // The second check finds the same copy again because the first one left it, and Yes erases it
  // this time.
  Answer(kIdCancel);
  host.answers.push_back(mirel::Answer::Yes);
  EXPECT_EQ(autosave.RestoreCheck(), 0);
  EXPECT_FALSE(FileExists(copy));
}

TEST_F(AutosaveRestoreTest, ACopyThatCannotBeOpenedAbortsTheRestore) {
  const std::string copy = LeftOver("a.c", Path("a.c"), "a\r\n");
  // A dangling symbolic link is a copy that cannot be opened. The whole restore stops with one
  // message, the readable copy stays and no document is created.
  std::filesystem::create_symlink(Path("nowhere"), Path("root/mirelautosave/b.c"));
  EXPECT_EQ(autosave.RestoreCheck(), 0);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Impossible to reopen " +
                                                      Path("root/mirelautosave/b.c") +
                                                      " ???\nAborting restore"});
  EXPECT_TRUE(FileExists(copy));
  EXPECT_TRUE(documents.All().empty());
}

TEST_F(AutosaveRestoreTest, AnUnwritableDirectorySwitchesAutosaveOff) {
  // Root is a regular file by the time Start runs, so the autosave directory under it cannot be
  // made. Start reports this, clears kAutoSave in ctx and sets no timer.
  Autosave nowhere{ctx, documents, Path("root/file")};
  WriteFile("root/file", "not a directory");
  EXPECT_EQ(nowhere.Start(), 0);
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"Impossible to write to autosave dir\n" +
                                     Path("root/file/mirelautosave") +
                                     "\nAutosave will be disabled"});
  EXPECT_FALSE(ctx.Flag(kAutoSave));
  EXPECT_EQ(host.timers.count(Autosave::kTimerId), 0u);
}

}  // namespace
}  // namespace mirel
