/*
 * Tests LineReader by writing bytes to a file in the test directory and reading them back one line
 * at a time. The Read helper calls Next until it returns anything other than kFileOk. It keeps
 * each Line and, at the end, CutLines and the final status. Lines longer than 497 characters come
 * back in 497-character pieces, and each cut is counted. The refill tests place line ends around
 * the buffer size to check that a CR, CR CR LF or CR LF split across two reads still ends exactly
 * one line.
 */
#include "editor/line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include "editor_fixture.h"

namespace mirel {
namespace {

// The lines read, how many cuts were made, and the status that stopped the loop.
struct ReadLines {
  std::vector<std::string> lines;
  int cut = 0;
  FileStatus end = kFileOk;
};

class LineReaderTest : public EditorTest {
 protected:
  ReadLines Read(const std::string& bytes) {
    int fd = ::open(WriteFile("in.txt", bytes).c_str(), O_RDONLY);
    ReadLines out;
    {
      LineReader reader(allocator, fd);
      while ((out.end = reader.Next()) == kFileOk) out.lines.emplace_back(reader.Line());
      out.cut = reader.CutLines();
    }
    ::close(fd);
    return out;
  }
};

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  int cut;
};

TEST_F(LineReaderTest, LineEndsAndLongLines) {
  const std::string x497(497, 'x');
  // Worked case: 1200 characters make 497 + 497 + 206, so 2 cuts. 498 characters make one cut,
  // while exactly 497 make none. In "a\r\r\r\nb" the first CR ends "a" and "\r\r\n" ends one empty
  // line.
  const Case cases[] = {
      {"LF", "a\nb\n", {"a", "b"}, 0},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, 0},
      {"two CRs before LF", "a\r\r\nb", {"a", "b"}, 0},
      {"a lone CR ends a line", "a\rb\r\rc\r", {"a", "b", "", "c"}, 0},
      {"last line without LF", "a\nlast", {"a", "last"}, 0},
      {"no extra line after a final LF", "a\n", {"a"}, 0},
      {"empty lines", "\n\n", {"", ""}, 0},
      {"empty file", "", {}, 0},
      {"only CRs", "\r\r", {"", ""}, 0},
      {"CR LF after a lone CR", "a\r\r\r\nb", {"a", "", "b"}, 0},
      {"NUL bytes are kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}, 0},
      {"1200 characters", std::string(1200, 'x') + "\n", {x497, x497, std::string(206, 'x')}, 2},
      {"497 characters are not cut", x497 + "\r\nb", {x497, "b"}, 0},
      {"497 at the end", x497, {x497}, 0},
      {"498 characters", x497 + "y\n", {x497, "y"}, 1},
  };
  for (const Case& c : cases) {
    ReadLines got = Read(c.bytes);
    EXPECT_EQ(got.lines, c.lines) << c.name;
    EXPECT_EQ(got.cut, c.cut) << c.name;
    // Every case must end with kFileEnd, not kFileFailed.
    EXPECT_EQ(got.end, kFileEnd) << c.name;
  }
}

// A line end split by a buffer refill is still one line end.
TEST_F(LineReaderTest, ALineEndAcrossARefill) {
  for (const std::string end : {"\r\n", "\r\r\n", "\r"}) {
    // Lengths from kFileBufferSize - 3 up to kFileBufferSize put the line end on both sides of the
    // first refill.
    for (size_t before = kFileBufferSize - 3; before <= kFileBufferSize; ++before) {
      std::string bytes;
      std::vector<std::string> expected;
      // Lines of 100 bytes (99 'z' and '\n') pad the file while another whole one fits before
      // `before`.
      while (bytes.size() + 100 < before) {
        bytes += std::string(99, 'z') + "\n";
        expected.push_back(std::string(99, 'z'));
      }
      // The last line fills the gap exactly, so its line end starts at byte offset `before`.
      std::string last(before - bytes.size(), 'y');
      bytes += last + end + "tail";
      expected.push_back(last);
      expected.push_back("tail");
      EXPECT_EQ(Read(bytes).lines, expected) << end.size() << " " << before;
    }
  }
}

// Lines of every length across several refills of the 150,000-byte buffer.
TEST_F(LineReaderTest, LinesAcrossBufferRefills) {
  std::string bytes;
  std::vector<std::string> expected;
  int expectedCut = 0;
  unsigned seed = 7;
  // A fixed-seed linear congruential generator makes the file the same on every run, with values
  // from 0 to 1299.
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 8) % 1300; };
  while (bytes.size() < 450000) {
    std::string text;
    // About one line in five takes a full random length up to 1299, enough to be cut. The rest
    // stay under 140.
    unsigned length = next() % 5 == 0 ? next() : next() % 140;
    for (unsigned i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    bytes += text + (length % 3 == 0 ? "\r\n" : "\n");
    std::string_view rest = text;
    // The expected lines are cut the same way, in 497-character pieces with one cut counted per
    // piece split off.
    while (rest.size() > 497) {
      expected.emplace_back(rest.substr(0, 497));
      rest.remove_prefix(497);
      ++expectedCut;
    }
    expected.emplace_back(rest);
  }
  ReadLines got = Read(bytes);
  ASSERT_EQ(got.lines.size(), expected.size());
  EXPECT_EQ(got.lines, expected);
  EXPECT_EQ(got.cut, expectedCut);
}

TEST_F(LineReaderTest, ReadErrorOnADirectory) {
  // Path("") names the test directory itself. Opening it succeeds, but reading it makes Next
  // return kFileFailed.
  int fd = ::open(Path("").c_str(), O_RDONLY);
  LineReader reader(allocator, fd);
  EXPECT_EQ(reader.Next(), kFileFailed);
  ::close(fd);
}

}  // namespace
}  // namespace mirel
