/*
 * Tests the editor clipboard and the commands built on it. The clipboard stores text in chunks of
 * 250 characters and converts line ends when it exchanges text with the host. Copy, cut, paste and
 * write-to-file are checked over selections that span lines and on read-only documents.
 */
#include "editor/clipboard.h"

#include "editor/clipboard_commands.h"
#include "editor/document_save.h"
#include "editor_fixture.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

class ClipboardTest : public EditorTest {};

TEST_F(ClipboardTest, ChunksOf250Characters) {
  Clipboard& clip = ctx.clipboard;
  EXPECT_TRUE(clip.Empty());
  EXPECT_EQ(clip.ChunkCount(), 0);
  // An empty clipboard reports its last chunk as full, at 250, so the first append starts a new
  // chunk.
  EXPECT_EQ(clip.LastChunkCount(), 250);
  clip.Append(std::string(250, 'a'));
  EXPECT_EQ(clip.ChunkCount(), 1);
  EXPECT_EQ(clip.LastChunkCount(), 250);
  // One more character overflows the full chunk, so a second chunk starts holding 1 character.
  clip.Append('b');
  EXPECT_EQ(clip.ChunkCount(), 2);
  EXPECT_EQ(clip.LastChunkCount(), 1);
  EXPECT_EQ(clip.Text(), std::string(250, 'a') + "b");
  clip.Clear();
  EXPECT_TRUE(clip.Empty());
  EXPECT_EQ(clip.LastChunkCount(), 250);
  // Clear gives every chunk back to the allocator.
  EXPECT_EQ(allocator.BytesInUse(), 0u);
}

TEST_F(ClipboardTest, ExchangeWithTheSystemClipboard) {
  ctx.clipboard.Export(host);
  EXPECT_EQ(host.clipboard, "");  // empty: nothing exported
  ctx.clipboard.Append("a\nb\n");
  ctx.clipboard.Export(host);
  // Export turns each LF into CRLF.
  EXPECT_EQ(host.clipboard, "a\r\nb\r\n");
  host.clipboard = "";
  ctx.clipboard.Import(host);  // nothing there: ours stays
  EXPECT_EQ(ctx.clipboard.Text(), "a\nb\n");
  host.clipboard = "x\r\ny\rz";
  ctx.clipboard.Import(host);
  // Import turns CRLF into LF and drops a lone CR, so y and z are joined.
  EXPECT_EQ(ctx.clipboard.Text(), "x\nyz");
}

TEST_F(ClipboardTest, CopyCutAndPasteASelectionOverLines) {
  auto doc = MakeDoc({"abc", "def", "ghi"}, 2, 1);
  doc->saved.anchor = {doc->First(), 1};  // the selection runs backwards from the caret
  ASSERT_EQ(CopySelection(ctx, *doc), 1);
  EXPECT_EQ(ctx.clipboard.Text(), "bc\ndef\ng");
  EXPECT_EQ(host.clipboard, "bc\r\ndef\r\ng");
  ASSERT_EQ(CutSelection(ctx, *doc), 1);
  EXPECT_EQ(doc->Lines(), (Lines{"ahi"}));
  EXPECT_EQ(CaretOf(*doc), (std::pair<int, int>(0, 1)));
  EXPECT_FALSE(doc->saved.HasSelection());
  EXPECT_EQ(Paste(ctx, *doc), 8);
  EXPECT_EQ(doc->Lines(), (Lines{"abc", "def", "ghi"}));
  EXPECT_EQ(CaretOf(*doc), (std::pair<int, int>(2, 1)));
}

TEST_F(ClipboardTest, PasteReplacesTheSelectionWithoutCopyingIt) {
  auto doc = MakeDoc({"one two"}, 0, 3);
  doc->saved.anchor = {doc->First(), 7};
  // Paste takes the host clipboard first. Columns 3 to 7 of "one two", " two", are replaced by a
  // tab and X.
  host.clipboard = "\tX";
  EXPECT_EQ(Paste(ctx, *doc), 2);
  EXPECT_EQ(doc->Lines(), (Lines{"one\tX"}));
  EXPECT_EQ(ctx.clipboard.Text(), "\tX");
}

TEST_F(ClipboardTest, ReadOnlyDocuments) {
  auto doc = MakeDoc({"abc"}, 0, 0);
  doc->flags |= kDocReadOnly;
  doc->saved.anchor = {doc->First(), 2};
  host.clipboard = "zz";
  EXPECT_EQ(Paste(ctx, *doc), 0);
  EXPECT_EQ(host.status, "File is read only");
  EXPECT_EQ(CutSelection(ctx, *doc), 1);  // only copies
  EXPECT_EQ(ctx.clipboard.Text(), "ab");
  EXPECT_EQ(doc->Lines(), (Lines{"abc"}));
  EXPECT_FALSE(doc->Has(kDocModified));
}

TEST_F(ClipboardTest, CopyToFile) {
  // An empty clipboard writes no file and returns 0.
  EXPECT_EQ(WriteClipboardToFile(ctx, Path("clip.txt")), 0);
  EXPECT_EQ(host.status, Text(4566));
  ctx.clipboard.Append("a\n\nb");
  ASSERT_EQ(WriteClipboardToFile(ctx, Path("clip.txt")), 1);
  EXPECT_EQ(ReadFile(Path("clip.txt")), "a\r\n\r\nb\r\n");
  ctx.clipboard.Append('\n');
  ASSERT_EQ(WriteClipboardToFile(ctx, Path("clip.txt")), 1);
  // A trailing LF adds no empty line, so the file is the same as before.
  EXPECT_EQ(ReadFile(Path("clip.txt")), "a\r\n\r\nb\r\n");
}

}  // namespace
}  // namespace mirel
