// Modified documents before a build.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/document_file.h"
#include "editor/edit_primitives.h"
#include "platform/paths.h"
#include "platform/scripted_host.h"
#include "project/build_settle.h"
#include "shell/settings.h"

namespace mirel {
namespace {

// Each test gets a fresh temporary directory holding a.c and ro.c. Both are opened and edited so
// they count as modified, ro.c is then marked read-only, and `a` points at the a.c document.
class SettleTest : public ::testing::Test {
 protected:
  SettleTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirel-settle-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    // Zero flags mean settling asks through a form unless a test sets kSaveBeforeBuild itself.
    ctx.editorFlags = 0;
    std::ofstream(dir + "/a.c") << "old\n";
    std::ofstream(dir + "/ro.c") << "old\n";
    a = Modified("a.c");
    Modified("ro.c")->flags |= kDocReadOnly;
  }
  ~SettleTest() override { std::filesystem::remove_all(dir); }
  // Opens the file into the shared document list, puts the caret at offset 0 of the first line and
  // inserts "new ", which leaves the document modified.
  Document* Modified(const std::string& name) {
    Document* doc = OpenDocument(ctx, documents, dir + "/" + name);
    doc->Editing().caret = {doc->First(), 0};
    InsertText(ctx, *doc, "new ");
    return doc;
  }
  // Reads the file back as stored, so a saved document can be told from one left untouched.
  std::string OnDisk(const std::string& name) {
    std::ifstream in(dir + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The form's button of that caption is pressed.
  void Press(const std::string& caption) {
    // Queues one scripted answer. It records the first control's items, which are the names
    // offered, and returns the id of the control captioned `caption`, or 0 when no control
    // matches.
    host.forms.push_back([this, caption](Form& f) {
      shownItems = f.controls[0].items;
      for (const auto& c : f.controls)
        if (c.text == caption) return c.id;
      return 0;
    });
  }

  ScriptedHost host;
  BlockAllocator allocator{&host};
  EditorContext ctx{host, allocator};
  DocumentList documents{allocator};
  std::string dir;
  Document* a = nullptr;
  std::vector<std::string> shownItems;
};

// Only a.c is listed, lower-cased. It is saved with the inserted word and a CRLF line ending,
// while the read-only ro.c keeps its original text on disk.
TEST_F(SettleTest, SaveAllSavesTheModifiedDocumentsThatAreNotReadOnly) {
  Press("Save all");
  EXPECT_TRUE(SettleModifiedDocuments(ctx, documents));
  EXPECT_EQ(shownItems, std::vector<std::string>{ToLower(dir + "/a.c")});
  EXPECT_EQ(OnDisk("a.c"), "new old\r\n");
  EXPECT_EQ(OnDisk("ro.c"), "old\n");
}

// Forget goes on without saving and Cancel stops. A third call, given a callback that returns
// false, also yields false.
TEST_F(SettleTest, ForgetGoesOnAndCancelStops) {
  Press("Forget");
  EXPECT_TRUE(SettleModifiedDocuments(ctx, documents));
  Press("Cancel");
  EXPECT_FALSE(SettleModifiedDocuments(ctx, documents));
  EXPECT_EQ(OnDisk("a.c"), "old\n");
  EXPECT_FALSE(SettleModifiedDocuments(ctx, documents, [] { return false; }));
}

// With kSaveBeforeBuild set, no form is queued and nothing is shown, yet a.c is written.
TEST_F(SettleTest, TheSettingSavesWithoutAsking) {
  ctx.editorFlags = kSaveBeforeBuild;
  EXPECT_TRUE(SettleModifiedDocuments(ctx, documents));
  EXPECT_TRUE(host.shown.empty());
  EXPECT_EQ(OnDisk("a.c"), "new old\r\n");
}

}  // namespace
}  // namespace mirel
