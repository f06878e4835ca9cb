// Autosave copies: when they are written, their bytes, their names, and their removal.
#include <gmock/gmock.h>

#include <filesystem>

#include "editor/autosave.h"
#include "editor/document_list.h"
#include "editor/document_save.h"
#include "editor_fixture.h"
#include "platform/paths.h"
#include "shell/settings.h"

namespace mirel {
namespace {

using ::testing::MatchesRegex;

class AutosaveTest : public EditorTest {
 protected:
  // Autosave is on in every test unless the test clears ctx.editorFlags.
  AutosaveTest() { ctx.editorFlags = kAutoSave; }

  // Find with true creates the document when the list lacks it. Each line is linked at Head, and
  // the copy's contents below show that the lines keep the given order.
  Document& Open(const std::string& name, const std::vector<std::string>& lines) {
    Document& doc = *documents.Find(name, true);
    for (const auto& text : lines) doc.Link(NewLineRecord(allocator, text), doc.Head());
    return doc;
  }
  // Marks the document modified, which makes it due for the next tick.
  static void Edit(Document& doc) { doc.MarkModified(kRedrawLine); }

  DocumentList documents{allocator};
  Autosave autosave{ctx, documents, Path("root")};
};

TEST_F(AutosaveTest, ATickWritesEachModifiedDocumentOnceUntilItChangesAgain) {
  Document& edited = Open(Path("src/Prog.c"), {"int main()", "{\tx;", ""});
  Open(Path("src/clean.c"), {"clean"});
  Document& scratch = Open(kInternalBufferName, {"scratch"});
  // The internal buffer is modified too, but its flag keeps it out of autosave. The clean document
  // is not modified, so only one copy is written.
  scratch.flags |= kDocInternalBuffer;
  Edit(edited);
  Edit(scratch);

  EXPECT_EQ(autosave.AutosaveAll(), 1);
  EXPECT_EQ(host.status, "1 files autosaved");
  // The copy is named after the file name alone, lowercased, inside mirelautosave under root.
  const std::string copy = Path("root/mirelautosave/prog.c");
  EXPECT_EQ(autosave.Copies(), std::vector<std::string>{copy});
  // The header line has the document name and a time stamp of six dot-separated numbers. Every
  // line after it ends in CRLF, including the empty last one.
  EXPECT_THAT(ReadFile(copy),
              MatchesRegex("Autosaved " + edited.name +
                           " [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\r\n"
                           "int main\\(\\)\r\n\\{\tx;\r\n\r\n"));
  EXPECT_TRUE(edited.Has(kDocAutosaved));

  host.status.clear();
  EXPECT_EQ(autosave.AutosaveAll(), 0);  // nothing changed since
  EXPECT_EQ(host.status, "");

  edited.Splice(edited.First(), 0, 0, "long ");
  Edit(edited);
  edited.flags |= kDocFunctionsValid;  // the function list was refreshed since: still pending
  // The new edit makes the document due again, and the rewritten copy holds the changed first
  // line.
  EXPECT_EQ(autosave.AutosaveAll(), 1);
  EXPECT_THAT(ReadFile(copy), ::testing::HasSubstr("\r\nlong int main()\r\n"));

  ctx.editorFlags = 0;  // the option switched off: ticks write nothing
  Edit(edited);
  EXPECT_EQ(autosave.AutosaveAll(), 0);
}

TEST_F(AutosaveTest, SameFileNameInTwoDirectoriesKeepsTwoCopies) {
  Document& first = Open(Path("a/prog.c"), {"first"});
  Document& second = Open(Path("b/PROG.C"), {"second"});
  Edit(first);
  Edit(second);
  // Both names lowercase to prog.c, so the second copy has to get a different file name.
  EXPECT_EQ(autosave.AutosaveAll(), 2);
  const std::vector<std::string> copies = autosave.Copies();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[0], copies[1]);
  EXPECT_THAT(ReadFile(copies[0]), ::testing::EndsWith("\r\nfirst\r\n"));
  EXPECT_THAT(ReadFile(copies[1]), ::testing::EndsWith("\r\nsecond\r\n"));

  // Each document keeps writing to its own copy.
  Edit(second);
  // Only the second document is written, to the same file as before, and the first copy keeps its
  // text.
  EXPECT_EQ(autosave.AutosaveAll(), 1);
  EXPECT_EQ(autosave.Copies(), copies);
  EXPECT_THAT(ReadFile(copies[0]), ::testing::EndsWith("\r\nfirst\r\n"));
}

TEST_F(AutosaveTest, SavingADocumentDeletesItsCopyAtOnce) {
  // Saving deletes the copy through the ctx callback, which this test routes to
  // autosave.DeleteCopy.
  ctx.deleteAutosaveCopy = [&](Document& doc) { autosave.DeleteCopy(doc); };
  std::filesystem::create_directories(Path("src"));
  Document& doc = Open(Path("src/x.c"), {"x"});
  Edit(doc);
  autosave.AutosaveAll();
  const std::string copy = autosave.Copies().at(0);
  ASSERT_TRUE(FileExists(copy));

  // After a successful save, the copy file, its entry in Copies and the document's autosaved flag
  // are all gone.
  EXPECT_EQ(SaveDocument(ctx, doc), 1);
  EXPECT_FALSE(FileExists(copy));
  EXPECT_TRUE(autosave.Copies().empty());
  EXPECT_FALSE(doc.Has(kDocAutosaved));
}

TEST_F(AutosaveTest, AFailedWriteIsReportedAndEndsTheTick) {
  // Root is a regular file, so every write under root/mirelautosave fails. Only one message
  // appears, for a.c, and no document is marked autosaved.
  WriteFile("root", "a file where the compiler root should be");
  Document& a = Open(Path("a.c"), {"a"});
  Document& b = Open(Path("b.c"), {"b"});
  Edit(a);
  Edit(b);
  EXPECT_EQ(autosave.AutosaveAll(), 0);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Impossible to autosave " +
                                                      Path("root/mirelautosave/a.c") +
                                                      ". Disk Full?"});
  EXPECT_FALSE(a.Has(kDocAutosaved));
  EXPECT_TRUE(autosave.Copies().empty());
}

TEST_F(AutosaveTest, StartRunsTheTimerAndStopDeletesTheCopies) {
  EXPECT_EQ(autosave.Start(), 0);
  ASSERT_EQ(host.timers.count(Autosave::kTimerId), 1u);
  // The timer entry pairs its period, 180000, with the callback that a tick invokes.
  EXPECT_EQ(host.timers[Autosave::kTimerId].first, 180000);
  Document& doc = Open(Path("t.c"), {"t"});
  Edit(doc);
  host.timers[Autosave::kTimerId].second();  // a tick
  const std::string copy = Path("root/mirelautosave/t.c");
  EXPECT_TRUE(FileExists(copy));

  // Stop removes the timer and deletes every copy that autosave wrote.
  autosave.Stop();
  EXPECT_EQ(host.timers.count(Autosave::kTimerId), 0u);
  EXPECT_FALSE(FileExists(copy));
  EXPECT_TRUE(autosave.Copies().empty());
  EXPECT_TRUE(host.Messages().empty());  // a fresh directory has nothing to restore
}

}  // namespace
}  // namespace mirel
