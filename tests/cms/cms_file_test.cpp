// The CMS file format: the writer's exact bytes, the reader, and every message of the parser.
#include <gtest/gtest.h>

#include <algorithm>

#include "cms/cms_texts.h"
#include "cms/cms_writer.h"
#include "cms/text_mode.h"
#include "cms_test_support.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using test::Disk;
using test::Fixture;
using test::Reading;

// Reads a whole file (header, records, description, every section's text).
struct ReadResult {
  // ReadAll reads a file in the order every reader call here must follow: signature and header,
  // revision records, description, then each section's log and text. It returns the report's
  // messages and counts with a flag for a CmsAbort. Writer tests compare ToDiskText output with
  // fixtures byte for byte. Parser tests edit one spot in a fixture's text, read it back, and
  // check which message came and whether reading stopped. Echo mode, string escapes, buffer limits
  // and old header forms are covered the same way.
  bool aborted = false;
  std::vector<std::string> output;
  int warnings = 0;
  int errors = 0;
};

// NextSection's true keeps each log, and the loop stops at the first text that can't be read.
ReadResult ReadAll(const std::string& disk) {
  Reading r(disk);
  ReadResult result;
  try {
    r.reader->ReadSignatureAndHeader();
    r.reader->ReadRevisionRecords();
    r.reader->ReadDescription();
    CmsReader::Section s;
    while (r.reader->NextSection(s, true))
      if (!r.reader->lexer().ReadText()) break;
  } catch (const CmsAbort&) {
    // The abort is caught so the messages given up to it are still returned.
    result.aborted = true;
  }
  result.output = r.report.output;
  result.warnings = r.report.warnings;
  result.errors = r.report.errors;
  return result;
}

TEST(CmsFile, WriterProducesTheExactBytesOfANewFile) {
  CmsArchive a;
  RevisionNode* r = a.table.Add("1.1");
  r->date = "2000.5.12.9.7.30";
  r->author = "joe";
  r->state = "Exp";
  a.header.head = r;
  CmsWriter out;
  WriteHeader(out, a.header);
  WriteRevisionRecords(out, a.header);
  WriteNewDescription(out, "A small file");
  WriteTextSection(out, "1.1", "Initial revision",
                   "int a;\nmail joe@example.org\nno final line end");
  // ToDiskText gives the CRLF line ends the fixture has.
  EXPECT_EQ(ToDiskText(out.text()), Fixture("fresh.cms"));
}

TEST(CmsFile, DescriptionAndLogLineEnds) {
  CmsWriter a, b, c;
  WriteNewDescription(a, "ends\n");
  // A new description gets an extra line end before the closing @, while a replaced one is written
  // as given.
  EXPECT_EQ(a.text(), "\nDescription\n@ends\n\n@\n\n");
  WriteReplacedDescription(b, "ends\n");
  EXPECT_EQ(b.text(), "\nDescription\n@ends\n@\n\n");
  WriteTextSection(c, "1.2", "log\n", "a@b\n");
  // The @ in the text is doubled, and the log and the text each end with a line end and then a
  // lone @.
  EXPECT_EQ(c.text(), "\n\n1.2\nLog\n@log\n@\nText\n@a@@b\n@\n");
}

TEST(CmsFile, ReaderBuildsTheTreeWithSharedNodes) {
  Reading r(Fixture("branches.cms"));
  r.reader->ReadSignatureAndHeader();
  r.reader->ReadRevisionRecords();
  const CmsHeader& h = r.archive.header;
  ASSERT_NE(h.head, nullptr);
  EXPECT_EQ(h.head->number, "1.3");
  // An empty Branch entry leaves defaultBranch null.
  EXPECT_EQ(h.defaultBranch, nullptr);
  EXPECT_EQ(h.access, (std::vector<std::string>{"joe", "ann"}));
  ASSERT_EQ(h.symbols.size(), 2u);
  EXPECT_EQ(h.symbols[1].name, "side");
  EXPECT_EQ(h.symbols[1].revision->number, "1.2.1");
  ASSERT_EQ(h.locks.size(), 1u);
  EXPECT_EQ(h.version, 2);
  EXPECT_EQ(h.recordCount, 5);
  // Named in RevNames and Next before its record: one node.
  RevisionNode* r12 = h.head->next;
  EXPECT_EQ(r12, h.symbols[0].revision);
  EXPECT_EQ(r12->state, "Rel");
  // 1.1, which follows 1.2, has no State value.
  EXPECT_FALSE(r12->next->state.has_value());
  ASSERT_EQ(r12->branches.size(), 1u);
  RevisionNode* b2 = r12->branches[0]->next;
  EXPECT_EQ(b2->number, "1.2.1.2");
  EXPECT_EQ(b2->locker, "ann");
  // The lock points at the same node as the tree.
  EXPECT_EQ(h.locks[0].revision, b2);
  EXPECT_EQ(r.reader->ReadDescription(), "Branches and scripts\n");
  EXPECT_TRUE(r.report.output.empty());
}

TEST(CmsFile, RewritingFromWhatWasReadGivesTheSameBytes) {
  for (const char* name : {"fresh.cms", "branches.cms"}) {
    Reading r(Fixture(name));
    r.reader->ReadSignatureAndHeader();
    r.reader->ReadRevisionRecords();
    CmsWriter out;
    WriteHeader(out, r.archive.header);
    WriteRevisionRecords(out, r.archive.header);
    // The description read back already ends with the line end WriteNewDescription would add, so
    // the replaced form is used.
    WriteReplacedDescription(out, r.reader->ReadDescription());
    CmsReader::Section s;
    while (r.reader->NextSection(s, true)) {
      auto text = r.reader->lexer().ReadText();
      ASSERT_TRUE(text);
      WriteTextSection(out, s.number, *s.log, *text);
    }
    EXPECT_EQ(ToDiskText(out.text()), Fixture(name)) << name;
  }
}

TEST(CmsFile, EchoModeKeepsTheDescriptionAndCopiesTheRest) {
  Reading r(Fixture("branches.cms"));
  r.reader->ReadSignatureAndHeader();
  r.reader->ReadRevisionRecords();
  CmsWriter out;
  WriteHeader(out, r.archive.header);
  WriteRevisionRecords(out, r.archive.header);
  WriteKeptDescriptionStart(out);
  r.reader->KeepDescription(out);
  CmsReader::Section s;
  // With echo on, what is skipped is still copied, so skipping the first log and text and copying
  // the rest reproduces the file.
  ASSERT_TRUE(r.reader->NextSection(s, false));
  r.reader->lexer().SkipString();
  r.reader->lexer().CopyRest(out);
  EXPECT_EQ(ToDiskText(out.text()), Fixture("branches.cms"));
}

TEST(CmsFile, ParserMessagesAndTheirStrength) {
  const std::string base = FromDiskText(Fixture("fresh.cms"));
  struct Case {
    const char* from;
    const char* to;
    std::string message;
    bool aborts;
  } cases[] = {
      {"CMS file.", "CMS-file.", FormatText(220, "main.c"), true},
      {"Head     1.1;", "Hed 1.1;", Text(177), true},
      {"Head     1.1;", "Head     1;", Text(178), false},
      {"Head     1.1;", "Head     1.1", Text(179), false},
      {"Branch   ;", "Branch   1", Text(180), false},
      {"Access   ;", "Acess ;", Text(181), true},
      {"Access   ;", "Access   joe:", Text(182), true},
      {"RevNames  ;", "Revnames ;", Text(183), true},
      {"RevNames  ;", "RevNames  rel 1.1;", Text(184), false},
      {"RevNames  ;", "RevNames  rel:;", Text(185), false},
      {"RevNames  ;", "RevNames  rel:1.1 :", Text(186), true},
      {"Locks    ;", "", Text(187), true},
      {"Locks    ;", "Locks    joe 1.1;", Text(188), false},
      {"Locks    ;", "Locks    joe:;", Text(189), false},
      {"Locks    ;", "Locks    joe:1;", Text(190), false},
      {"Locks    ;", "Locks    joe:1.1 :", Text(191), true},
      {"CmsVersion", "Comment @c@ CmsVersion", FormatText(193, "Comment"), false},
      {"CmsVersion 2;", "CmsVersion 2", FormatText(193, "CmsVersion"), false},
      {"Binary 0;", "Binary 0", FormatText(193, "Binary"), false},
      {"\n1.1\nDate", "\n1.1.1\nDate", Text(196), true},
      {"Date     2000", "Dat 2000", FormatText(202, "Date"), true},
      {"Date     2000.5.12.9.7.30", "Date     x", FormatText(202, "Date"), true},
      {"30;\n  Author", "30\n  Author", FormatText(203, "Date"), false},
      {"Author joe;", "Author ;", FormatText(202, "Author"), true},
      {"Exp;", "Exp", FormatText(203, "State"), false},
      {"Branches     \n ;", "Branch \n ;", Text(195), true},
      {"Branches     \n ;", "Branches 1.1.1 ;", Text(196), false},
      {"Branches     \n ;", "Branches     \n ", Text(197), false},
      {"Next     ;", "", Text(198), true},
      {"Next     ;", "Next     ", Text(200), false},
      {"\nDescription\n", "\nDescriptio\n", Text(201), true},
      {"Description\n@A small file\n@", "Description\n", Text(201), true},
      {"\nLog\n@Initial revision\n@", "", Text(142), false},
      {"\nText\n", "\nTxt\n", Text(154), true},
      {"Branch   ;", "Branch $ ;", FormatText(166, '$'), false},
      {"Branch   ;", "Branch \xe9 ;", FormatText(166, 0xe9), false},
      {"Branch   ;", "Branch .;", FormatText(166, '.'), false},
  };
  // Misspelled keywords and some bad values abort. Missing semicolons, unknown characters and a
  // missing log are only reported, and reading goes on.
  for (const auto& c : cases) {
    std::string text = base;
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    // Only the first match is replaced.
    text.replace(at, std::string(c.from).size(), c.to);
    ReadResult r = ReadAll(Disk(text));
    // The wanted message may come among others.
    EXPECT_NE(std::find(r.output.begin(), r.output.end(), c.message), r.output.end())
        << c.from << " -> " << c.to << ": wanted " << c.message;
    EXPECT_EQ(r.aborted, c.aborts) << c.message;
  }
}

TEST(CmsFile, OptionalEntriesAndOldFormats) {
  const std::string base = FromDiskText(Fixture("fresh.cms"));
  struct Seen {
    std::string head, comment;
    int version, binary;
  };
  auto read = [&](const char* from, const char* to) {
    std::string text = base;
    text.replace(text.find(from), std::string(from).size(), to);
    Reading r(Disk(text));
    r.reader->ReadSignatureAndHeader();
    r.reader->ReadRevisionRecords();
    EXPECT_TRUE(r.report.output.empty()) << from;
    const CmsHeader& h = r.archive.header;
    return Seen{h.head ? h.head->number : "", h.comment, h.version, h.binary};
  };
  // The Branch entry may be left out.
  EXPECT_EQ(read("Branch   ;\n", "").head, "1.1");
  // A Comment entry after Locks is read.
  EXPECT_EQ(read("Locks    ;\n", "Locks ; Comment @twenty bytes of text@;\n").comment,
            "twenty bytes of text");
  // Binary is honoured only with CmsVersion 2: under version 1, or with no CmsVersion, it reads as
  // 0.
  Seen old = read("CmsVersion 2;\nBinary 0;", "CmsVersion 1;\nBinary 1;");
  EXPECT_EQ(old.version, 1);
  EXPECT_EQ(old.binary, 0);
  EXPECT_EQ(read("CmsVersion 2;\nBinary 0;", "Binary 1;").binary, 0);
  EXPECT_EQ(read("Binary 0;", "Binary 1;").binary, 1);
}

TEST(CmsFile, HeadWithoutNumberIsAFileWithoutRevisions) {
  std::string text = FromDiskText(Fixture("fresh.cms"));
  // The first "1.1;" is the head's, so the head line is left as "Head     ;".
  text.replace(text.find("1.1;"), 3, "");
  Reading r(Disk(text));
  r.reader->ReadSignatureAndHeader();
  r.reader->ReadRevisionRecords();
  EXPECT_EQ(r.archive.header.head, nullptr);
}

TEST(CmsFile, TruncatedSignatureAndStrings) {
  // A file that ends inside the signature gives 156.
  EXPECT_EQ(ReadAll("This is a CMS").output, std::vector<std::string>{Text(156)});
  const std::string full = Fixture("fresh.cms");
  // End of file inside the description: 168, and reading goes on at the end.
  ReadResult d = ReadAll(full.substr(0, full.find("small")));
  EXPECT_FALSE(d.aborted);
  EXPECT_EQ(d.output, std::vector<std::string>{FormatText(168, '@')});
  // End of file inside a log that is skipped ends the operation.
  Reading r(full.substr(0, full.find("Initial")));
  r.reader->ReadSignatureAndHeader();
  r.reader->ReadRevisionRecords();
  r.reader->ReadDescription();
  CmsReader::Section s;
  // With false the log is skipped, and end of file there throws.
  EXPECT_THROW(r.reader->NextSection(s, false), CmsAbort);
}

TEST(CmsFile, CarriageReturnOutsideAStringIsAnUnknownCharacter) {
  std::string disk = Fixture("fresh.cms");
  // An extra CR before the line's CRLF is reported as an unknown character, and reading goes on.
  disk.replace(disk.find("Branch   ;\r\n"), 12, "Branch   ;\r\r\n");
  ReadResult r = ReadAll(disk);
  EXPECT_FALSE(r.aborted);
  EXPECT_EQ(r.output, std::vector<std::string>{FormatText(166, '\r')});
  // Inside a string a lone CR is content and comes back as it was.
  CmsWriter out;
  WriteTextSection(out, "1.1", "l", "a\r\nb\rc\n");
  std::string file = FromDiskText(Fixture("fresh.cms"));
  // The fixture is cut before its 1.1 section, and a section with a lone CR in its text is
  // appended.
  file.resize(file.find("\n\n\n1.1\nLog"));
  Reading back(Disk(file) + ToDiskText(out.text()));
  back.reader->ReadSignatureAndHeader();
  back.reader->ReadRevisionRecords();
  back.reader->ReadDescription();
  CmsReader::Section s;
  ASSERT_TRUE(back.reader->NextSection(s, true));
  EXPECT_EQ(back.reader->lexer().ReadText(), "a\r\nb\rc\n");
}

TEST(CmsFile, AtSignsAreDoubledAndThreeEndAString) {
  std::string disk = Fixture("fresh.cms");
  // The first @ opens the string, each following pair gives one @, and the sixth closes it, so the
  // description is "@@".
  disk.replace(disk.find("@A small file\r\n@"), 16, "@@@@@@\r\n");
  Reading r(disk);
  r.reader->ReadSignatureAndHeader();
  r.reader->ReadRevisionRecords();
  EXPECT_EQ(r.reader->ReadDescription(), "@@");
  r.reader->lexer().Next();
  // Lexing resumes right after the string, at the next section's number.
  EXPECT_EQ(r.reader->lexer().token(), CmsToken::Number);
}

TEST(CmsFile, TokenTextPoolHasALimit) {
  std::string text = FromDiskText(Fixture("fresh.cms"));
  // The identifier is one byte longer than the pool holds.
  text.replace(text.find("Access   ;"), 10,
               "Access  a" + std::string(CmsLexer::kPoolSize, 'x') + ";");
  ReadResult r = ReadAll(Disk(text));
  // A full pool ends the operation with only its own message.
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(r.output, std::vector<std::string>{cms_texts::kPoolFull});
}

TEST(CmsFile, StringBufferOverflowTruncates) {
  std::string text = FromDiskText(Fixture("fresh.cms"));
  text.replace(text.find("Initial revision"), 16, std::string(5000, 'x'));
  Reading r(Disk(text));
  r.reader->ReadSignatureAndHeader();
  r.reader->ReadRevisionRecords();
  r.reader->ReadDescription();
  CmsReader::Section s;
  ASSERT_TRUE(r.reader->NextSection(s, true));
  // A 5000-byte log is cut to kLogSize - 1 bytes with warning 167, without aborting.
  EXPECT_EQ(s.log->size(), CmsReader::kLogSize - 1);
  EXPECT_EQ(r.report.output, std::vector<std::string>{Text(167)});
  EXPECT_EQ(r.report.warnings, 1);
  // The text that follows is still read whole.
  EXPECT_EQ(r.reader->lexer().ReadText(), "int a;\nmail joe@example.org\nno final line end");
}

}  // namespace
}  // namespace mirel
