/*
 * Exercises BinaryView and BinaryFile on a 24-byte file: row and status formatting, scrolling,
 * search, typed numbers, edits held in memory until Save, and reads across several edits. SetUp
 * gives each test a fresh file, and TearDown removes the whole directory.
 */
#include "binedit/binary_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "binedit/number_input.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

struct BinaryViewTest : ::testing::Test {
  // The process id keeps the directories of concurrent test runs apart.
  fs::path dir = fs::temp_directory_path() / ("binedit-" + std::to_string(::getpid()));
  ScriptedHost host;
  BinaryView view{host};
  std::string name;

  void SetUp() override {
    fs::create_directories(dir);
    name = (dir / "data.bin").string();
    // The length is passed explicitly because the data holds a NUL at offset 19.
    Write("0123456789abcdefXYZ\0tail", 24);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const char* bytes, std::size_t n) {
    std::ofstream(name, std::ios::binary).write(bytes, static_cast<std::streamsize>(n));
  }
  std::string Disk() {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(BinaryViewTest, RowsAndStatus) {
  ASSERT_TRUE(view.Open(name));
  view.SetBytesPerRow(8);
  auto rows = view.Rows();
  // 24 bytes at 8 per row make 3 rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].offset, "      0");
  EXPECT_EQ(rows[0].values, "30 31 32 33  34 35 36 37 ");
  // The NUL at offset 19 shows as a dot.
  EXPECT_EQ(rows[2].chars, "XYZ.tail");
  EXPECT_EQ(view.Status(), "Size 24, Position: [0] [0x0]  ( 0.00%)");
  view.ScrollRows(2);
  // Two rows of 8 move to offset 16, and 16 of 24 is 66.67%.
  EXPECT_EQ(view.Status(), "Size 24, Position: [16] [0x10]  (66.67%)");
  view.ScrollRows(-5);
  EXPECT_EQ(view.Offset(), 0u);
}

TEST_F(BinaryViewTest, SearchMissKeepsOffsetAndHitMoves) {
  ASSERT_TRUE(view.Open(name));
  view.GoTo(3);
  EXPECT_FALSE(view.Search("nothere"));
  EXPECT_EQ(view.Offset(), 3u);
  EXPECT_TRUE(host.Showed("String not found"));
  EXPECT_TRUE(view.Search("tail"));
  EXPECT_EQ(view.Offset(), 20u);
  EXPECT_FALSE(view.Search("tail"));  // starts one past the current offset
}

TEST_F(BinaryViewTest, NumbersTypedInDialogs) {
  EXPECT_EQ(ParseHexNumber(host, "  1aF"), 0x1AFu);
  // Parsing stops at the first blank after the digits, so the trailing junk is ignored, while a
  // non-hex digit inside the number fails.
  EXPECT_EQ(ParseHexNumber(host, "10 zz"), 0x10u);
  EXPECT_FALSE(ParseHexNumber(host, "12g"));
  EXPECT_TRUE(host.Showed("12g: incorrect hexadecimal number"));
  EXPECT_EQ(ParseDecimalByte(host, "255"), 255);
  EXPECT_FALSE(ParseDecimalByte(host, "256"));
  EXPECT_TRUE(host.Showed("Integers from 0-255 only"));
  ASSERT_TRUE(view.Open(name));
  EXPECT_TRUE(view.GoToText("a", true));
  // The second argument reads the text as hex, so "a" lands on offset 10.
  EXPECT_EQ(view.Offset(), 10u);
}

TEST_F(BinaryViewTest, InsertRemoveOverwriteThenSave) {
  ASSERT_TRUE(view.Open(name));
  EXPECT_EQ(view.RangeText(2, 4), "2 - 4");
  view.SetHexOffsets(false);
  EXPECT_EQ(view.RangeText(10, 11), "10 - 11");
  EXPECT_EQ(BinaryView::ChangeText(-2), "-2 bytes");

  // Answers are used in order: the first two edits get Yes, and the third gets No and is refused.
  host.answers = {Answer::Yes, Answer::Yes, Answer::No};
  EXPECT_TRUE(view.ChangeBytes(2, 4, 2));    // two zero bytes after offset 4
  EXPECT_EQ(host.shown.back().text, "Change bytes 2 - 4 by 2 bytes");
  EXPECT_TRUE(view.ChangeBytes(0, 0, -1));   // the first byte goes
  EXPECT_FALSE(view.ChangeBytes(0, 0, -1));  // refused
  view.SetByte(0, 'X');
  EXPECT_EQ(Disk().substr(0, 6), "012345");  // nothing written before a save
  ASSERT_TRUE(view.Save());
  // Trace: two zeros go after "01234", the leading '0' is removed, then byte 0 becomes 'X', giving
  // 24 + 2 - 1 = 25 bytes.
  EXPECT_EQ(Disk(), std::string("X234\0\0" "56789abcdefXYZ\0tail", 25));
  EXPECT_FALSE(view.File().Modified());
}

TEST_F(BinaryViewTest, PiecesReadAcrossEdits) {
  BinaryFile f;
  ASSERT_TRUE(f.Open(name));
  // Trace: appending END gives 27 bytes and removing three bytes from offset 1 leaves 24. The
  // overwrite keeps the size and the prefix makes 25, so the data reads
  // ">__56789abcdefXYZ\0tailEND".
  f.Insert(24, "END");
  f.Remove(1, 3);
  f.Overwrite(0, "__");
  f.Insert(0, ">");
  EXPECT_EQ(f.Size(), 25u);
  EXPECT_EQ(f.Read(0, 8), ">__56789");
  // Only 7 bytes remain from offset 18, so the read comes back short.
  EXPECT_EQ(f.Read(18, 10), "tailEND");
  EXPECT_EQ(f.Find("ailE", 0), 19);
}

TEST_F(BinaryViewTest, MissingFileSaysSo) {
  EXPECT_FALSE(view.Open((dir / "none.bin").string()));
  EXPECT_EQ(host.Messages().back(), "File [" + (dir / "none.bin").string() + "] does not exist");
}

}  // namespace
}  // namespace mirel
