/*
 * Tests the writers for the string table's outputs: the C array (.tab), the resource script (.rc)
 * with its header (.h), and the helpers that name them. Entries builds the entries of one source,
 * numbered by NumberEntries. Each writer gets a host for questions and messages, and returns 1
 * when it wrote and 0 when the user declined or the file couldn't be opened. A file that starts
 * with the marker line gets the new source's block added before its closing line. A script without
 * the marker is replaced, and an array file without it is replaced only after the user agrees.
 */
#include "language/string_table_files.h"

#include "string_table_fixture.h"

namespace mirel {
namespace {

std::vector<StringEntry> Entries(std::initializer_list<const char*> texts,
                                 const std::string& source = "a.c") {
  std::vector<StringEntry> entries;
  for (const char* t : texts) {
    StringEntry e;
    e.text = t;
    e.source = source;
    entries.push_back(e);
  }
  // The numbers run from 0 in list order, and the symbols are the prefix followed by the number.
  NumberEntries(entries, "STR_");
  return entries;
}

TEST(StringTableNames, OutputNamesCutAtTheFirstDotOfTheFileName) {
  EXPECT_EQ(OutputNameWith("/x/a.b/prog.tab", ".rc"), "/x/a.b/prog.rc");
  // Only the file name is cut, at its first dot, so dots in directory names survive and
  // "prog.v1.tab" becomes "prog.h". A name with no dot just gets the extension.
  EXPECT_EQ(OutputNameWith("/x/prog.v1.tab", ".h"), "/x/prog.h");
  EXPECT_EQ(OutputNameWith("prog", ".rc"), "prog.rc");
  StringTableOptions options;
  // By default the table goes beside the source, named after it with .tab. A set outputFile is
  // used as it stands.
  EXPECT_EQ(OutputFileFor(options, "/src/a.b/main.c"), "/src/a.b/main.tab");
  options.outputFile = "/out/t.tab";
  EXPECT_EQ(OutputFileFor(options, "/src/main.c"), "/out/t.tab");
  EXPECT_EQ(StringSymbol("STR_", 42), "STR_00042");
}

TEST_F(StringTableTest, ResourceScriptWithNumbers) {
  ASSERT_EQ(WriteResourceScript(host, Path("a.tab"), "a.c", Entries({"Hello", "x\\n"}), false), 1);
  EXPECT_EQ(Read("a.rc"),
            "/* Mirel String Table */\n\nSTRINGTABLE\nBEGIN\n/* a.c */\n"
            "\t0,\"Hello\"\n\t1,\"x\\n\"\nEND\n");
  EXPECT_EQ(Read("a.h"), "<none>");
}

TEST_F(StringTableTest, SecondSourceGoesIntoTheScriptAndHeaderInPlace) {
  ASSERT_EQ(WriteResourceScript(host, Path("a.tab"), "a.c", Entries({"one"}), true), 1);
  ASSERT_EQ(WriteResourceScript(host, Path("a.tab"), "b.c", Entries({"two"}, "b.c"), true), 1);
  EXPECT_EQ(Read("a.rc"),
            "/* Mirel String Table */\n\nSTRINGTABLE\nBEGIN\n/* a.c */\n\tSTR_00000,\"one\"\n"
            "/* b.c */\n\tSTR_00000,\"two\"\nEND\n");
  // Each call numbers its own entries from 0, so both sources use STR_00000. The header's second
  // block follows two empty lines.
  EXPECT_EQ(Read("a.h"),
            "/* Mirel String Table */\n\n/* a.c */\n#define\tSTR_00000\t0\n\n\n"
            "/* b.c */\n#define\tSTR_00000\t0\n");
}

TEST_F(StringTableTest, ScriptWrittenWithCrLfIsExtendedOverItsEndLine) {
  Write("a.rc", "/* Mirel String Table */\r\n\r\nSTRINGTABLE\r\nBEGIN\r\n\t0,\"x\"\r\nEND\r\n");
  ASSERT_EQ(WriteResourceScript(host, Path("a.tab"), "b.c", Entries({"y"}), false), 1);
  // The old CRLF lines are kept up to the END line, which is dropped, and the new block and END
  // are written with LF ends.
  EXPECT_EQ(Read("a.rc"),
            "/* Mirel String Table */\r\n\r\nSTRINGTABLE\r\nBEGIN\r\n\t0,\"x\"\r\n"
            "/* b.c */\n\t0,\"y\"\nEND\n");
}

TEST_F(StringTableTest, ScriptWithoutTheMarkerIsReplaced) {
  Write("a.rc", "#include <windows.h>\n");
  ASSERT_EQ(WriteResourceScript(host, Path("a.tab"), "a.c", Entries({"z"}), false), 1);
  EXPECT_EQ(Read("a.rc").rfind("/* Mirel String Table */\n\nSTRINGTABLE", 0), 0u);
}

TEST_F(StringTableTest, NewCArray) {
  auto entries = Entries({"one", "two"});
  StringTableOptions options;
  ASSERT_EQ(WriteCArray(host, Path("a.tab"), "a.c", options, entries), 1);
  EXPECT_EQ(Read("a.tab"),
            "/* Mirel String Table */\nunsigned char *StrTab[]={\n/* strings from a.c */\n"
            "\t\"one\",\t/* 0 */\n\t\"two\" \t/* 1 */\n};\n");
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(StringTableTest, AppendingASecondSourceNumbersOn) {
  auto first = Entries({"one", "two"});
  StringTableOptions options;
  ASSERT_EQ(WriteCArray(host, Path("a.tab"), "a.c", options, first), 1);
  auto second = Entries({"three"}, "b.c");
  host.answers.push_back(Answer::Yes);
  ASSERT_EQ(WriteCArray(host, Path("a.tab"), "b.c", options, second), 1);
  EXPECT_TRUE(host.Showed(Path("a.tab") + " exists.\nAdd the new strings at the end?"));
  // Appending renumbers the new entries after the two already in the file and rebuilds their
  // symbols. The old last entry's missing comma comes on a line of its own.
  EXPECT_EQ(second[0].number, 2);
  EXPECT_EQ(second[0].symbol, "STR_00002");
  EXPECT_EQ(Read("a.tab"),
            "/* Mirel String Table */\nunsigned char *StrTab[]={\n/* strings from a.c */\n"
            "\t\"one\",\t/* 0 */\n\t\"two\" \t/* 1 */\n\t,\n/* strings from b.c */\n"
            "\t\"three\" \t/* 2 */\n};\n");
}

TEST_F(StringTableTest, DecliningLeavesTheFileAlone) {
  struct Case {
    const char* before;
    const char* question;
  } cases[] = {
      {"/* Mirel String Table */\nunsigned char *T[]={\n\t\"a\" \t/* 0 */\n};\n",
       " exists.\nAdd the new strings at the end?"},
      {"int keep;\n", "Destroy existing file "},
  };
  // A file with the marker prompts a question about appending, and foreign text prompts a question
  // about destroying the file. Answering No to either returns 0 and leaves the bytes untouched.
  for (const auto& c : cases) {
    Write("a.tab", c.before);
    auto entries = Entries({"x"});
    host.answers.push_back(Answer::No);
    EXPECT_EQ(WriteCArray(host, Path("a.tab"), "a.c", StringTableOptions{}, entries), 0);
    EXPECT_EQ(Read("a.tab"), c.before);
    EXPECT_NE(host.Messages().back().find(c.question), std::string::npos);
  }
}

TEST_F(StringTableTest, ForeignFileIsReplacedWhenTheUserSaysSo) {
  Write("a.tab", "int keep;\n");
  auto entries = Entries({"x"});
  host.answers.push_back(Answer::Yes);
  ASSERT_EQ(WriteCArray(host, Path("a.tab"), "a.c", StringTableOptions{}, entries), 1);
  EXPECT_TRUE(host.Showed("Destroy existing file " + Path("a.tab") + "?\n"));
  EXPECT_EQ(Read("a.tab").rfind("/* Mirel String Table */\nunsigned char *StrTab[]", 0), 0u);
}

TEST_F(StringTableTest, UnwritableDirectoryIsReported) {
  auto entries = Entries({"x"});
  // A path whose directory doesn't exist returns 0 and reports that it can't be opened.
  EXPECT_EQ(WriteCArray(host, Path("missing/a.tab"), "a.c", StringTableOptions{}, entries), 0);
  EXPECT_TRUE(host.Showed("Impossible to open " + Path("missing/a.tab") + " for writing!"));
}

}  // namespace
}  // namespace mirel
