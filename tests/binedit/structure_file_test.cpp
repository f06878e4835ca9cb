/*
 * Stores and reads structure definitions in a text file that starts with a fixed signature line.
 * Each structure is a name followed by braces holding quoted field names with their byte size and
 * count. LayOver places a structure's fields over bytes to label and format each value.
 */
#include "binedit/structure_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scripted_host.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

struct StructureFileTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("struct-" + std::to_string(::getpid()));
  ScriptedHost host;
  std::string file;
  void SetUp() override {
    fs::create_directories(dir);
    file = (dir / "defs.str").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Disk() {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Put(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
};

TEST_F(StructureFileTest, WrittenReadBackAndReplaced) {
  // Fields are name, byte size and count; an empty name is written as ''.
  Structure header{"header", {{"magic", 2, 1}, {"", 1, 6}, {"size", 4, 1}}};
  ASSERT_TRUE(StoreStructure(host, file, header));
  ASSERT_TRUE(StoreStructure(host, file, Structure{"entry", {{"id", 4, 2}}}));
  EXPECT_EQ(Disk(),
            "/* mirel structures definition */\n"
            "header\n{\n'magic'2[1]\n''1[6]\n'size'4[1]\n}\n"
            "entry\n{\n'id'4[2]\n}\n");
  header.fields.pop_back();
  ASSERT_TRUE(StoreStructure(host, file, header));  // the old header goes, the new one is last
  // A stored structure replaces the one of the same name and goes to the end of the list.
  EXPECT_EQ(*ReadStructureList(host, file), (std::vector<std::string>{"entry", "header"}));
  auto back = ReadStructure(host, file, "header");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->fields, header.fields);
  // None of these calls showed a message.
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(StructureFileTest, RefusalsAndMessages) {
  Put("/* some other file */\nx\n{\n}\n");
  // A first line other than the signature marks the file as foreign.
  EXPECT_FALSE(ReadStructureList(host, file));
  EXPECT_EQ(host.Messages().back(), "File [" + file + "] isn't a structure description file.");
  // Storing into a foreign file is refused as well.
  EXPECT_FALSE(StoreStructure(host, file, Structure{"x", {}}));

  // The bodies have an unquoted name, a missing closing brace, and a size that isn't a number.
  const char* bad[] = {"x\n{\nsize 4[1]\n}\n", "x\n{\n'a'4[1]\n", "x\n{\n'a'four[1]\n}\n"};
  for (const char* body : bad) {
    host.Clear();
    Put(std::string("/* mirel structures definition */\n") + body);
    EXPECT_FALSE(ReadStructure(host, file, "x")) << body;
    EXPECT_EQ(host.Messages().back(), "Incorrect structure file") << body;
  }
  host.Clear();
  EXPECT_FALSE(ReadStructure(host, (dir / "none.str").string(), "x"));
  EXPECT_EQ(host.Messages().back(), "File [" + (dir / "none.str").string() + "] does not exist");
  EXPECT_EQ(StructureTitle(Structure{}), "noname");
}

TEST_F(StructureFileTest, FieldsLaidOverBytes) {
  Structure s{"rec", {{"w", 2, 2}, {"l", 4, 1}}};
  // w takes bytes 01 00 and 02 01, giving 1 and 258. l reads ff ff ff 7f as 2147483647 at offset
  // 0x104, after the 2 × 2 bytes of w.
  auto values = LayOver(s, std::string("\x01\x00\x02\x01\xff\xff\xff\x7f", 8), 0x100);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].label, "w[0]");
  EXPECT_EQ(values[1].value, "258 [2]");
  EXPECT_EQ(values[2].offset, 0x104u);
  EXPECT_EQ(values[2].value, "2147483647 [4]");
  // One byte can't fill a 2-byte field, so the value is empty.
  EXPECT_EQ(LayOver(s, "\x01", 0)[0].value, "");
}

}  // namespace
}  // namespace mirel
