/*
 * Runs the Application on the editor's real document store, not on the in-memory fakes. WithEditor
 * builds an EditorContext, a DocumentList and EditorDocuments over them. StartReal then creates
 * the Application on those documents, ties it to the editor and starts it with a command line. The
 * tests drive the Application through commands, channel messages and close. They check the
 * document through EditorDocuments and the saved files through their raw bytes.
 */
#include "ide/editor_documents.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace mirel::ide_test {
namespace {

// The application on the editor's real documents.
struct WithEditor : AppFixture {
  EditorContext ctx{host, allocator};
  DocumentList list{allocator};
  // The member order matters: documents is built from ctx and list, so those two must be declared
  // above it.
  EditorDocuments documents{ctx, list};

  Application& StartReal(const std::string& line) {
    app = std::make_unique<Application>(host, allocator, mdi, documents, settings, Env(), hooks);
    // The editor is connected before Start runs, and Start opens the file named on the line.
    ConnectEditor(*app, ctx, documents);
    app->Start(line);
    return *app;
  }
  std::string Bytes(const std::string& path) {
    // The file is read in binary mode, so the CR LF endings that a save writes reach the
    // comparison unchanged.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void TearDown() override {
    // The Application goes first, while the editor members it was built on still exist and before
    // the base fixture removes the directory.
    app.reset();
    AppFixture::TearDown();
  }
};

TEST_F(WithEditor, DeclarationGoesIntoTheFileAndShutdownSavesIt) {
  std::string a = (dir / "a.c").string();
  std::ofstream(a) << "int x;\nint main(void)\n{\n}\n";
  settings.stored.tabsize = 8;
  Application& app = StartReal(a);
  EXPECT_EQ(ctx.tabsize, 8);
  DocumentId doc = app.ActiveDocument();
  ASSERT_NE(doc, 0);
  EXPECT_EQ(documents.LineCount(doc), 4);

  host.texts = {"3"};
  app.OnCommand(1123, 0);
  EXPECT_EQ(documents.CaretLine(doc), 3);

  app.OnChannelMessage({kFunctionDeclarationMessage, "void helper(int n);"});
  EXPECT_TRUE(documents.Modified(doc));
  EXPECT_EQ(documents.CaretLine(doc), 3);
  EXPECT_EQ(documents.LineCount(doc), 7);

  host.forms.push_back([](Form&) { return 3; });  // "&Save all"
  ASSERT_TRUE(app.OnClose());
  // The file was written with LF endings and comes back with CR LF on every line, the appended
  // definition included.
  EXPECT_EQ(Bytes(a), "int x;\r\nint main(void)\r\n{\r\n}\r\nvoid helper(int n)\r\n{\r\n}\r\n");
}

TEST_F(WithEditor, SaveAsWordAtCaretAndTheClipboard) {
  std::string a = (dir / "a.c").string();
  std::ofstream(a) << "  printf(x);\n";
  Application& app = StartReal(a);
  DocumentId doc = app.ActiveDocument();
  // The line starts with two blanks, so "printf" covers columns 2 to 7 and column 4 falls inside
  // it.
  documents.Get(doc)->Editing().caret.column = 4;
  EXPECT_EQ(documents.WordAtCaret(doc), "printf");

  std::string b = (dir / "b.c").string();
  host.files.push_back(b);
  app.OnCommand(1104, 0);
  EXPECT_EQ(documents.Name(doc), b);
  EXPECT_EQ(Bytes(b), "  printf(x);\r\n");
  // The window title is the new path in lower case.
  EXPECT_EQ(mdi.Title(mdi.Active()), ToLower(b));

  host.clipboard = "one\r\ntwo";
  // Activating the application picks up the host's clipboard, which is why ClipboardEmpty turns
  // false afterwards.
  app.OnActivateApplication(true);
  EXPECT_FALSE(documents.ClipboardEmpty());
  host.files.push_back((dir / "clip.txt").string());
  app.OnCommand(1126, 0);
  // The saved clipboard text gains a final CR LF that "one\r\ntwo" did not have.
  EXPECT_EQ(Bytes((dir / "clip.txt").string()), "one\r\ntwo\r\n");
}

}  // namespace
}  // namespace mirel::ide_test
