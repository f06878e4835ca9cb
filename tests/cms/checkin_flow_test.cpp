// The pieces put together as a check-in puts them together: a new head with the old head
// rewritten as a reverse script, and branch revisions written right after their base's section
// while echo mode copies the rest. Every revision must rebuild byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "cms/diff_maker.h"
#include "cms/new_revision.h"
#include "cms/revision_build.h"
#include "cms/revision_select.h"
#include "cms/text_mode.h"
#include "cms/uuencode.h"
#include "cms_test_support.h"

namespace mirel {
namespace {

using test::Reading;

// Put replays one check-in on an archive's disk text and returns the new disk text, and Build
// reads disk text back and rebuilds one revision, so each test can check that earlier revisions
// still come back. Put reads the header and records, computes the new number from the typed one,
// and writes the header, records and kept description. It then writes either the new head's full
// text followed by the old head as a script back to it, or a branch revision as a script from its
// base. The remaining sections are copied unchanged, and both helpers expect the report to stay
// empty.
std::string Put(const std::string& disk, const std::string& typed, const std::string& user,
                const std::string& date, const std::string& text,
                const EditScriptMaker& maker = test::TrivialMaker) {
  Reading r(disk);
  r.reader->ReadSignatureAndHeader();
  r.reader->ReadRevisionRecords();
  CmsHeader& h = r.archive.header;
  auto n = ComputeNewRevision(r.report, h, typed, user);
  EXPECT_TRUE(n);
  std::vector<RevisionNode*> basePath;
  if (n->kind != NewRevision::Kind::NewHead) {
    RevisionQuery q;
    q.number = n->base->number;
    // The base path is selected before AddNewRevision changes the tree.
    basePath = SelectRevision(r.report, h, q).path;
  }
  RevisionNode* node = AddNewRevision(r.archive, *n, user);
  node->date = date;
  node->author = user;
  node->state = "Exp";
  CmsWriter out;
  WriteHeader(out, h);
  WriteRevisionRecords(out, h);
  WriteKeptDescriptionStart(out);
  // The description is copied through from the reader rather than rewritten.
  r.reader->KeepDescription(out);
  CmsLexer& lexer = r.reader->lexer();
  std::string script;
  if (n->kind == NewRevision::Kind::NewHead) {
    // Echo is turned off so the old head's section isn't copied, because it is written again
    // below.
    lexer.SetEcho(nullptr);
    CmsReader::Section old;
    EXPECT_TRUE(r.reader->NextSection(old, true, 154, SIZE_MAX));
    const std::string oldText = lexer.ReadText().value();
    WriteTextSection(out, node->number, "log of " + node->number, text);
    // The script turns the new head's text into the old head's, so 1.1 rebuilds from the new head.
    maker(text, oldText, script);
    WriteTextSection(out, old.number, *old.log, script);
  } else {
    auto base = BuildRevision(*r.reader, basePath);
    lexer.SetEcho(nullptr);
    // A branch revision is stored as a script from the rebuilt text of its base.
    maker(base.value().text, text, script);
    WriteTextSection(out, node->number, "log of " + node->number, script);
  }
  // Every section not yet read is copied as it is.
  lexer.CopyRest(out);
  EXPECT_TRUE(r.report.output.empty());
  return ToDiskText(out.text());
}

std::string Build(const std::string& disk, const std::string& number) {
  Reading r(disk);
  r.reader->ReadSignatureAndHeader();
  r.reader->ReadRevisionRecords();
  RevisionQuery q;
  q.number = number;
  Selection s = SelectRevision(r.report, r.archive.header, q);
  EXPECT_EQ(s.revision->number, number);
  // The description has to be read before the sections are.
  r.reader->ReadDescription();
  auto built = BuildRevision(*r.reader, s.path);
  EXPECT_TRUE(r.report.output.empty()) << number;
  return built ? built->text : "<failed>";
}

TEST(CheckinFlow, NewHeadGivesTheGoldenFile) {
  const std::string after =
      Put(test::Fixture("fresh.cms"), "", "joe", "2000.6.1.0.0.0", "int a;\nint b;\n");
  std::string expected = test::Fixture("put_head.cms");
  // The log the flow above writes.
  expected.replace(expected.find("@second"), 7, "@log of 1.2");
  EXPECT_EQ(after, expected);
  // 1.1 now comes back only through the reverse script.
  EXPECT_EQ(Build(after, "1.1"), "int a;\nmail joe@example.org\nno final line end");
}

TEST(CheckinFlow, EveryRevisionRebuildsAfterHeadAndBranchCheckIns) {
  struct Step {
    const char* typed;
    const char* user;
    const char* text;
    const char* number;
  } steps[] = {
      {"", "joe", "a\nb\nc\n", "1.2"},
      {"", "joe", "a\nb", "1.3"},
      {"1.2.1", "ann", "a\nside\nc\n", "1.2.1.1"},
      {"", "joe", "@\n@@\nb\n", "1.4"},
      {"1.2.1", "ann", "a\nside\nc", "1.2.1.2"},
      {"1.3.1", "ann", "", "1.3.1.1"},
      {"1.2.2", "bob", "x\n", "1.2.2.1"},
      {"", "joe", "@\n@@\nb\nmore\nlines\nhere", "1.5"},
      {"", "joe", "@\nb\nmore\nlines\nhere\n", "1.6"},
      {"2", "joe", "two\n", "2.1"},
  };
  std::string disk;
  // The trivial scripts and the difference engine's must both give every revision back.
  for (const EditScriptMaker& maker :
       {EditScriptMaker(test::TrivialMaker), DifferenceEngineMaker()}) {
    // Each maker starts again from the fresh fixture.
    disk = test::Fixture("fresh.cms");
    std::map<std::string, std::string> texts{
        {"1.1", "int a;\nmail joe@example.org\nno final line end"}};
    int day = 1;
    for (const auto& s : steps) {
      disk =
          Put(disk, s.typed, s.user, "2000.7." + std::to_string(day++) + ".0.0.0", s.text, maker);
      texts[s.number] = s.text;
      // After each step, every revision checked in so far must rebuild, not only the new one.
      for (const auto& [number, text] : texts) EXPECT_EQ(Build(disk, number), text) << number;
    }
  }
  // The file re-reads cleanly and its sections follow the storage rule's order.
  const std::string text = FromDiskText(disk);
  EXPECT_LT(text.find("\n\n2.1\nLog"), text.find("\n\n1.4\nLog"));
  EXPECT_LT(text.find("\n\n1.2\nLog"), text.find("\n\n1.2.1.1\nLog"));
  EXPECT_LT(text.find("\n\n1.2.1.2\nLog"), text.find("\n\n1.1\nLog"));
  EXPECT_LT(text.find("\n\n1.2.2.1\nLog"), text.find("\n\n1.1\nLog"));
}

TEST(CheckinFlow, BinaryWorkingFilesComeBackThroughTheirEncodedText) {
  std::string first(300, '\0'), second;
  for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<char>(i * 7);
  // The second version puts a CRLF, "@@" and a 0x80 byte in place of 50 bytes, and the encoded
  // text must carry all of them.
  second = first.substr(0, 100) + "\r\n@@\x80" + first.substr(150);
  CmsArchive a;
  RevisionNode* r = a.table.Add("1.1");
  r->date = "2000.1.1.0.0.0";
  r->author = "joe";
  a.header.head = r;
  // The binary flag makes the header write "Binary 1;".
  a.header.binary = 1;
  CmsWriter out;
  WriteHeader(out, a.header);
  WriteRevisionRecords(out, a.header);
  WriteNewDescription(out, "");
  WriteTextSection(out, "1.1", "Initial revision", UuEncode(first, "logo.bmp"));
  std::string disk = ToDiskText(out.text());
  EXPECT_NE(disk.find("Binary 1;"), std::string::npos);
  disk = Put(disk, "", "joe", "2000.1.2.0.0.0", UuEncode(second, "logo.bmp"));
  // Each revision's built text is still encoded, and it decodes to the original bytes.
  EXPECT_EQ(UuDecode(Build(disk, "1.1")), first);
  EXPECT_EQ(UuDecode(Build(disk, "1.2")), second);
}

}  // namespace
}  // namespace mirel
