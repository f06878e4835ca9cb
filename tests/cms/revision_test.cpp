// Revisions: selecting and building them, edit scripts, new numbers at check-in, deletion.
#include <gtest/gtest.h>

#include <map>

#include "cms/cms_texts.h"
#include "cms/diff_maker.h"
#include "cms/new_revision.h"
#include "cms/revision_build.h"
#include "cms/revision_delete.h"
#include "cms/revision_select.h"
#include "cms/text_mode.h"
#include "cms_test_support.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"
#include "shell/temp_files.h"

namespace mirel {
namespace {

using test::Fixture;
using test::Reading;

// The result of one selection and build. number is set as soon as a revision is selected, so it
// can be filled while text stays empty because the build itself failed.
struct Built {
  std::optional<std::string> text;  // nothing: refused or failed
  std::string number;
  bool aborted = false;
  std::vector<std::string> output;
};

// The steps follow the archive's layout: signature and header, revision records, the typed text
// expanded through the symbols (so "side" becomes a branch number), selection, and then the
// description, which is read before any text is built. A CmsAbort at any step is caught and
// recorded instead of failing the test.
Built BuildFrom(const std::string& disk, const std::string& typed, RevisionQuery q = {}) {
  Reading r(disk);
  Built b;
  try {
    r.reader->ReadSignatureAndHeader();
    r.reader->ReadRevisionRecords();
    q.number = ExpandRevisionText(r.report, r.archive.header, typed);
    Selection s = SelectRevision(r.report, r.archive.header, q);
    if (s.revision) {
      b.number = s.revision->number;
      r.reader->ReadDescription();
      if (auto built = BuildRevision(*r.reader, s.path)) b.text = built->text;
    }
  } catch (const CmsAbort&) {
    b.aborted = true;
  }
  b.output = r.report.output;
  return b;
}

// The text of every revision of a file.
std::map<std::string, std::string> AllTexts(const std::string& disk) {
  // The first Reading only gathers the numbers in record order; each text is then built by
  // BuildFrom from a fresh Reading of the same bytes.
  std::vector<std::string> numbers;
  {
    Reading r(disk);
    r.reader->ReadSignatureAndHeader();
    r.reader->ReadRevisionRecords();
    for (RevisionNode* n : RevisionsInRecordOrder(r.archive.header)) numbers.push_back(n->number);
  }
  std::map<std::string, std::string> texts;
  // A failed build is stored as "<failed>", so the revision still shows up as a differing entry
  // when two maps are compared.
  for (const auto& n : numbers) texts[n] = BuildFrom(disk, n).text.value_or("<failed>");
  return texts;
}

// Expected texts of the fixture's revisions. kB2, the second revision on the branch, ends without
// a line end.
const char* const k13 = "one\n2\nthree\n";
const char* const k12 = "one\ntwo\nthree\n";
const char* const k11 = "one\ntwo\n";
const char* const kB1 = "one\ntwo\nthree\nb1\n";
const char* const kB2 = "zero\none\ntwo\nthree\nb1";

TEST(Revisions, BuildsEveryRequestFromTheHeadAlongThePath) {
  const std::string disk = Fixture("branches.cms");
  RevisionQuery beforeJan2;
  beforeJan2.date = "2001.1.2.12.0.0";
  RevisionQuery byJoe;
  byJoe.author = "JOE";
  RevisionQuery released;
  released.state = "Rel";
  RevisionQuery branchBefore5;
  // Under this date the last case expects the branch's earlier revision, 1.2.1.1.
  branchBefore5.date = "2001.1.4.23.0.0";
  struct Case {
    const char* typed;
    RevisionQuery query;
    const char* number;
    const char* text;
  } cases[] = {
      {"", {}, "1.3", k13},          {"1.3", {}, "1.3", k13},
      {"1.9", {}, "1.3", k13},       {"1", {}, "1.3", k13},
      {"1.2", {}, "1.2", k12},       {"1.1", {}, "1.1", k11},
      {"01.002", {}, "1.2", k12},    {"1.2.", {}, "1.2", k12},
      {"1.2.1", {}, "1.2.1.2", kB2}, {"1.2.1.1", {}, "1.2.1.1", kB1},
      {"side", {}, "1.2.1.2", kB2},  {"side.1", {}, "1.2.1.1", kB1},
      {"rel1", {}, "1.2", k12},      {"rel1.1.2", {}, "1.2.1.2", kB2},
      {"", beforeJan2, "1.2", k12},  {"", byJoe, "1.3", k13},
      {"", released, "1.2", k12},    {"1.2.1", branchBefore5, "1.2.1.1", kB1},
  };
  for (const auto& c : cases) {
    Built b = BuildFrom(disk, c.typed, c.query);
    EXPECT_EQ(b.number, c.number) << c.typed;
    EXPECT_EQ(b.text, c.text) << c.typed;
    EXPECT_FALSE(b.aborted) << c.typed;
  }
}

// The aborting cases are texts that can't name a revision. The others name a revision that fails
// the date, author or state condition, which gives one message, no text and no abort.
TEST(Revisions, SelectionMessagesAndTheirStrength) {
  const std::string disk = Fixture("branches.cms");
  RevisionQuery early;
  early.date = "2001.1.1.12.0.0";
  RevisionQuery joe;
  joe.author = "joe";
  RevisionQuery bob;
  bob.author = "bob";
  RevisionQuery exp;
  exp.state = "Exp";
  struct Case {
    const char* typed;
    RevisionQuery query;
    std::string message;
    bool aborts;
  } cases[] = {
      {"1.2.1.9", {}, FormatText(116, "1.2.1.9"), true},
      {"1.2.2", {}, FormatText(121, "1.2.2"), true},
      {"1.2.0", {}, FormatText(122, "1.2.0"), true},
      {"1.3.1", {}, FormatText(120, "1.3"), true},
      {"1.1.1", {}, FormatText(120, "1.1"), true},
      {"2", {}, FormatText(113, "2"), true},
      {"0.1", {}, FormatText(112, "0"), true},
      {"1.0", {}, FormatText(115, "1.0"), true},
      {"x", {}, FormatText(125, "x"), true},
      {"1,2", {}, FormatText(124, "1,2"), true},
      {"1..2", {}, FormatText(124, "1..2"), true},
      {"1.2", early, FormatText(117, "1.2", "2001.1.2.10.0.0"), false},
      {"1.2", joe, FormatText(118, "1.2", "ann"), false},
      {"1.2", exp, FormatText(119, "1.2", "Rel"), false},
      {"1.1", exp, FormatText(119, "1.1", "<empty>"), false},
      {"", bob, FormatText(114, "1", "<now>", "bob", "<any>"), false},
      {"1.2.1", joe, FormatText(123, "1.2.1", "<now>", "joe", "<any>"), false},
  };
  // In the messages, an unset date shows as "<now>", an unset state as "<any>", and a revision's
  // empty state as "<empty>".
  for (const auto& c : cases) {
    Built b = BuildFrom(disk, c.typed, c.query);
    EXPECT_EQ(b.output, std::vector<std::string>{c.message}) << c.typed;
    EXPECT_EQ(b.aborted, c.aborts) << c.typed;
    EXPECT_FALSE(b.text.has_value()) << c.typed;
  }
}

// With quiet set, neither a failed author match nor the unknown number "2" leaves a message, but
// the unknown number still aborts.
TEST(Revisions, QuietModeKeepsSomeMessagesToItself) {
  const std::string disk = Fixture("branches.cms");
  RevisionQuery q;
  q.quiet = true;
  q.author = "bob";
  EXPECT_TRUE(BuildFrom(disk, "", q).output.empty());
  EXPECT_TRUE(BuildFrom(disk, "1.2", q).output.empty());
  Built b = BuildFrom(disk, "2", q);
  EXPECT_TRUE(b.aborted);
  EXPECT_TRUE(b.output.empty());
}

TEST(Revisions, EmptyFileHasNoRevisionToSelect) {
  std::string text = FromDiskText(Fixture("fresh.cms"));
  // Removes the first "1.1" that is followed by a semicolon and keeps the semicolon, leaving no
  // revision to select, so selection aborts with message 111.
  text.replace(text.find("1.1;"), 3, "");
  Built b = BuildFrom(ToDiskText(text), "");
  EXPECT_TRUE(b.aborted);
  EXPECT_EQ(b.output, std::vector<std::string>{Text(111)});
}

TEST(Revisions, MissingSectionOrDamagedScriptFailsTheBuild) {
  std::string text = FromDiskText(Fixture("branches.cms"));
  // Erasing from 1.1's section to the end of the text removes its log and script, so building 1.1
  // aborts with message 158.
  text.erase(text.find("\n\n1.1\nLog"));
  Built gone = BuildFrom(ToDiskText(text), "1.1");
  EXPECT_TRUE(gone.aborted);
  EXPECT_EQ(gone.output, std::vector<std::string>{FormatText(158, "1.1")});
  text = FromDiskText(Fixture("branches.cms"));
  text.replace(text.find("@d3 1\n"), 6, "@d9 1\n");
  Built bad = BuildFrom(ToDiskText(text), "1.1");
  EXPECT_FALSE(bad.aborted);
  EXPECT_FALSE(bad.text.has_value());
  EXPECT_EQ(bad.output, std::vector<std::string>{Text(128)});
}

TEST(Revisions, BuildingInEchoModeCopiesTheFile) {
  Reading r(Fixture("branches.cms"));
  r.reader->ReadSignatureAndHeader();
  r.reader->ReadRevisionRecords();
  RevisionQuery q;
  q.number = "1.2.1.1";
  Selection s = SelectRevision(r.report, r.archive.header, q);
  CmsWriter out;
  WriteHeader(out, r.archive.header);
  WriteRevisionRecords(out, r.archive.header);
  WriteKeptDescriptionStart(out);
  r.reader->KeepDescription(out);
  auto built = BuildRevision(*r.reader, s.path);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->text, kB1);
  EXPECT_EQ(built->log, "b1 on the side\n");
  r.reader->lexer().CopyRest(out);
  EXPECT_EQ(ToDiskText(out.text()), Fixture("branches.cms"));
}

TEST(Revisions, BuiltTextGoesToANamedOrATemporaryFile) {
  ScriptedHost host;
  CmsReport report(host);
  TempFiles temps;
  // Without a name, the text goes to a temporary file that TempFiles records, so DeleteAll below
  // removes it.
  const std::string temp = WriteBuiltRevision(report, temps, kB2);
  EXPECT_EQ(ReadFileBytes(temp), kB2);
  EXPECT_EQ(temps.Names(), std::vector<std::string>{temp});
  const std::string named = temp + ".out";
  EXPECT_EQ(WriteBuiltRevision(report, temps, k11, named), named);
  EXPECT_EQ(ReadFileBytes(named), k11);
  std::remove(named.c_str());
  temps.DeleteAll();
  EXPECT_FALSE(ReadFileBytes(temp));
  // temp was removed by DeleteAll, so no directory on this path exists; the write aborts with
  // message 102, which names the path.
  EXPECT_THROW(WriteBuiltRevision(report, temps, k11, temp + "/no/such/dir"), CmsAbort);
  EXPECT_EQ(report.output,
            std::vector<std::string>{FormatText(102, (temp + "/no/such/dir").c_str())});
}

// A script source that hands out its bytes exactly as written, "@" included.
class RawInput : public ScriptInput {
 public:
  RawInput(std::string bytes, bool cms) : bytes_(std::move(bytes)), cms_(cms) {}
  // Bytes come back as unsigned char values, so bytes above 127 are not negative; kEndOfFile
  // follows the last byte.
  int Get() override {
    return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : kEndOfFile;
  }
  // cms tells whether the script counts as sitting inside a CMS @-string; the patch test passes
  // false.
  bool InCmsString() const override { return cms_; }
  void StringEnded(int c) override { after = c; }
  // Holds what StringEnded reports; it stays -2 until StringEnded is called.
  int after = -2;

 private:
  std::string bytes_;
  size_t pos_ = 0;
  bool cms_;
};

// "a0 N" inserts before the first line, and every line number refers to the input as given, not as
// changed by earlier commands: in the fifth case, "d3 1" and "a3 2" both still mean the original
// "c". Blank lines, and spaces or tabs around a command, are skipped.
TEST(EditScript, AppliesCommandsAgainstTheOriginalLineNumbers) {
  struct Case {
    const char* input;
    const char* script;
    const char* output;
  } cases[] = {
      {"one\ntwo\n", "a0 1\nzero\n", "zero\none\ntwo\n"},
      {"a\nb", "d2 1\n", "a\n"},
      {"a\nb", "d1 2\na2 1\nc", "c"},
      {"a\n", "a1 1\nb", "a\nb"},
      {"a\nb\nc\nd\n", "\n  d1 1\t\n\nd3 1\na3 2\nx\ny@z\n", "b\nx\ny@z\nd\n"},
      {"same\n", "", "same\n"},
      {"", "a0 2\nx\ny\n", "x\ny\n"},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    CmsReport report(host);
    TextScriptInput script(c.script, true);
    std::string out;
    EXPECT_TRUE(ApplyEditScript(script, c.input, out, report)) << c.script;
    EXPECT_EQ(out, c.output) << c.script;
    EXPECT_TRUE(report.output.empty()) << c.script;
  }
}

TEST(EditScript, FailuresAndTheirMessages) {
  struct Case {
    const char* script;
    bool cms;
    std::string message;
    bool throws;
  } cases[] = {
      {"d\n@", true, Text(108), true},
      {"d1\n@", true, Text(126), false},
      {"d2 1\nd1 1\n@", true, Text(126), false},
      {"d0 1\n@", true, Text(126), false},
      {"d3 1\n@", true, Text(128), false},
      {"a5 1\nx\n@", true, Text(128), false},
      {"x1 1\n@", true, FormatText(72, 'x'), false},
      {"a0 2\nx\n", true, Text(156), false},
      {"d1 1\n", true, Text(156), false},
      {"a0 2\nx\n@", true, Text(156), false},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    CmsReport report(host);
    RawInput script(c.script, c.cms);
    std::string out;
    if (c.throws) {
      EXPECT_THROW(ApplyEditScript(script, "a\nb\n", out, report), CmsAbort) << c.script;
    } else {
      EXPECT_FALSE(ApplyEditScript(script, "a\nb\n", out, report)) << c.script;
      EXPECT_TRUE(host.Showed(c.message)) << c.script;
    }
    // Every failure leaves exactly one message, whether it throws or returns false.
    EXPECT_EQ(report.output, std::vector<std::string>{c.message}) << c.script;
  }
}

// Scripts no writer makes: a changed digit or a lost byte of the archive. They are refused as
// damaged instead of giving a wrong text.
TEST(EditScript, ScriptsNoWriterMakesAreDamaged) {
  // A zero count is an empty range. Deletions of two neighbouring lines, two insertions after the
  // same line, and an insertion just before a deleted line all count as changes that touch.
  struct Case {
    const char* script;
    const char* input;
    const char* damage;
  } cases[] = {
      {"d1 0\n@", "a\nb\n", cms_texts::kEmptyRange},
      {"a1 0\n@", "a\nb\n", cms_texts::kEmptyRange},
      {"d1 1\nd2 1\n@", "a\nb\n", cms_texts::kChangesTouch},
      {"a1 1\nx\na1 1\ny\n@", "a\nb\n", cms_texts::kChangesTouch},
      {"a1 1\nx\nd2 1\n@", "a\nb\n", cms_texts::kChangesTouch},
      // A count made larger: the string's end comes inside the inserted lines.
      {"a0 3\nx@y\nz\n@;", "a\n", cms_texts::kScriptEndsInsideLines},
      {"a0 1\nx@", "a\nb\n", cms_texts::kOpenLineInside},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    CmsReport report(host);
    RawInput script(c.script, true);
    std::string out;
    EXPECT_FALSE(ApplyEditScript(script, c.input, out, report)) << c.script;
    EXPECT_EQ(report.output, std::vector<std::string>{Format(cms_texts::kDamagedScript, c.damage)})
        << c.script;
    // The same script with only the line count of its text: the archive check's view.
    RawInput again(c.script, true);
    // CheckEditScript gets only the line count, here 2 or 1, and must name the same damage as the
    // full application does; STREQ compares the text of the two names.
    EXPECT_STREQ(CheckEditScript(again, LineCount(c.input)).damage, c.damage) << c.script;
  }
  // What the writer makes: a change's insertion right after its deletion, changes apart.
  ScriptedHost host;
  CmsReport report(host);
  RawInput fine("d1 1\na1 1\nx\na3 1\ny\n@", true);
  std::string out;
  EXPECT_TRUE(ApplyEditScript(fine, "a\nb\nc\n", out, report));
  EXPECT_EQ(out, "x\nb\nc\ny\n");
}

TEST(EditScript, PatchScriptsEndAtTheAtLineOrTheEnd) {
  ScriptedHost host;
  CmsReport report(host);
  std::string out;
  // With cms false, the lone "@" line ends the script, so the line after it is never read as a
  // command; "x@y" inside the inserted text is kept as written.
  RawInput atLine("d1 1\na1 1\nx@y\n@\n  123 456\n", false);
  EXPECT_TRUE(ApplyEditScript(atLine, "a\nb\n", out, report));
  EXPECT_EQ(out, "x@y\nb\n");
  // With no "@" line, the end of input ends the script; out is reused and ends up holding only
  // this result.
  RawInput atEnd("d2 1\n", false);
  EXPECT_TRUE(ApplyEditScript(atEnd, "a\nb\n", out, report));
  EXPECT_EQ(out, "a\n");
}

TEST(EditScript, MadeScriptsRoundTripTextsWithoutFinalLineEnd) {
  // The texts cover empty input, a missing final line end, single and doubled "@" and blank lines;
  // every ordered pair of the eight is tried with both makers.
  const char* texts[] = {"", "a\n", "a", "a\nb", "a\nb\n", "@\n@@", "\n\n", "b\na\nb"};
  for (const EditScriptMaker& maker :
       {EditScriptMaker(test::TrivialMaker), DifferenceEngineMaker()}) {
    for (const char* from : texts) {
      for (const char* to : texts) {
        std::string script;
        EXPECT_EQ(maker(from, to, script), std::string(from) == to ? 0 : 1);
        ScriptedHost host;
        CmsReport report(host);
        TextScriptInput input(script, true);
        std::string out;
        ASSERT_TRUE(ApplyEditScript(input, from, out, report)) << script;
        EXPECT_EQ(out, to) << "from [" << from << "] script [" << script << "]";
      }
    }
  }
}

struct Numbered {
  std::optional<NewRevision> revision;  // its base is gone with the archive: see baseNumber
  // Copied inside Number, while the Reading that owns the header still exists.
  std::string baseNumber;
  bool aborted = false;
  std::vector<std::string> output;
};

// change may edit the header (locks, default branch) after it is read and before the new number is
// worked out. A refusal comes back as an empty revision with its message, not as an abort.
Numbered Number(const std::string& disk, const std::string& typed, const std::string& user,
                const std::function<void(CmsHeader&)>& change = nullptr) {
  Reading r(disk);
  Numbered n;
  try {
    r.reader->ReadSignatureAndHeader();
    r.reader->ReadRevisionRecords();
    if (change) change(r.archive.header);
    n.revision = ComputeNewRevision(r.report, r.archive.header,
                                    ExpandRevisionText(r.report, r.archive.header, typed), user);
    if (n.revision && n.revision->base) n.baseNumber = n.revision->base->number;
  } catch (const CmsAbort&) {
    n.aborted = true;
  }
  n.output = r.report.output;
  return n;
}

TEST(NewRevisionNumber, TableOfRequests) {
  using K = NewRevision::Kind;
  const std::string disk = Fixture("branches.cms");
  // Sets the lock in both places the header keeps it: the lock list, at its front, and the node's
  // locker.
  auto lock = [](const char* number) {
    return [number](CmsHeader& h) {
      RevisionNode* r = FindRevision(h, number);
      h.locks.insert(h.locks.begin(), {"joe", r});
      r->locker = "joe";
    };
  };
  struct Case {
    const char* typed;
    const char* user;
    std::function<void(CmsHeader&)> change;
    const char* number;  // nullptr: refused
    K kind;
    const char* base;
    std::string message;
  } cases[] = {
      {"", "joe", nullptr, "1.4", K::NewHead, "1.3", ""},
      {"", "ann", nullptr, "1.2.1.3", K::OnBranch, "1.2.1.2", ""},
      {"", "joe", lock("1.3"), "1.4", K::NewHead, "1.3", ""},
      {"", "joe", lock("1.1"), "1.1.1.1", K::NewBranch, "1.1", ""},
      {"", "joe", lock("1.2"), "1.2.2.1", K::NewBranch, "1.2", ""},
      {"", "joe", [](CmsHeader& h) { h.defaultBranch = h.symbols[1].revision; }, nullptr,
       K::OnBranch, "", FormatText(29, "1.2.1.2", "ann")},
      {"2", "joe", nullptr, "2.1", K::NewHead, "1.3", ""},
      {"1", "joe", nullptr, "1.4", K::NewHead, "1.3", ""},
      {"1.7", "joe", nullptr, "1.7", K::NewHead, "1.3", ""},
      {"1.3", "joe", nullptr, nullptr, K::NewHead, "", FormatText(26, "1.3", "1.3")},
      {"1.2.1", "ann", nullptr, "1.2.1.3", K::OnBranch, "1.2.1.2", ""},
      {"1.2.1.5", "ann", nullptr, "1.2.1.5", K::OnBranch, "1.2.1.2", ""},
      {"1.2.1.2", "ann", nullptr, nullptr, K::OnBranch, "", FormatText(26, "1.2.1.2", "1.2.1.2")},
      {"1.2.1", "joe", nullptr, nullptr, K::OnBranch, "", FormatText(29, "1.2.1.2", "ann")},
      {"1.2.2", "joe", nullptr, "1.2.2.1", K::NewBranch, "1.2", ""},
      {"1.3.4.2", "joe", nullptr, "1.3.4.2", K::NewBranch, "1.3", ""},
  };
  for (const auto& c : cases) {
    Numbered n = Number(disk, c.typed, c.user, c.change);
    EXPECT_FALSE(n.aborted) << c.typed;
    if (!c.number) {
      EXPECT_FALSE(n.revision.has_value()) << c.typed;
      EXPECT_EQ(n.output, std::vector<std::string>{c.message}) << c.typed;
      continue;
    }
    ASSERT_TRUE(n.revision.has_value()) << c.typed << " " << c.user;
    EXPECT_EQ(n.revision->number, c.number) << c.typed;
    EXPECT_EQ(n.revision->kind, c.kind) << c.typed;
    EXPECT_EQ(n.baseNumber, c.base) << c.typed;
  }
  // 1.5 doesn't exist, so a branch from it aborts with message 27, which names 1.5.
  Numbered missing = Number(disk, "1.5.1", "joe");
  EXPECT_TRUE(missing.aborted);
  EXPECT_EQ(missing.output, std::vector<std::string>{FormatText(27, "1.5")});
}

TEST(NewRevisionNumber, FirstRevisionOfAnEmptyFile) {
  std::string text = FromDiskText(Fixture("fresh.cms"));
  text.replace(text.find("1.1;"), 3, "");
  const std::string disk = ToDiskText(text);
  // With no revisions, an empty request gives 1.1, a bare "3" gives 3.1, and "2.5" is taken as
  // typed; a branch number aborts with 24.
  EXPECT_EQ(Number(disk, "", "joe").revision->number, "1.1");
  EXPECT_EQ(Number(disk, "3", "joe").revision->number, "3.1");
  EXPECT_EQ(Number(disk, "2.5", "joe").revision->number, "2.5");
  EXPECT_EQ(Number(disk, "", "joe", [](CmsHeader& h) { h.defaultBranch = FindRevision(h, "1.1"); })
                .revision->number,
            "1.1");
  Numbered deep = Number(disk, "1.2.1", "joe");
  EXPECT_TRUE(deep.aborted);
  EXPECT_EQ(deep.output, std::vector<std::string>{FormatText(24, "1.2.1")});
}

TEST(NewRevisionNumber, AddingLinksTheNodeAndDropsTheCallersLock) {
  Reading r(Fixture("branches.cms"));
  r.reader->ReadSignatureAndHeader();
  r.reader->ReadRevisionRecords();
  CmsHeader& h = r.archive.header;
  auto add = [&](const char* typed, const char* user) {
    auto n = ComputeNewRevision(r.report, h, typed, user);
    return AddNewRevision(r.archive, *n, user);
  };
  // Although they are added out of order, the branches of 1.2 end up sorted by number.
  add("1.2.3", "joe");
  add("1.2.2", "joe");
  RevisionNode* r12 = FindRevision(h, "1.2");
  ASSERT_EQ(r12->branches.size(), 3u);
  EXPECT_EQ(r12->branches[1]->number, "1.2.2.1");
  EXPECT_EQ(r12->branches[2]->number, "1.2.3.1");
  RevisionNode* b3 = add("", "ann");
  EXPECT_EQ(FindRevision(h, "1.2.1.2")->next, b3);
  EXPECT_TRUE(h.locks.empty());
  EXPECT_FALSE(FindRevision(h, "1.2.1.2")->locker.has_value());
  RevisionNode* head = add("", "joe");
  EXPECT_EQ(h.head, head);
  EXPECT_EQ(head->number, "1.4");
  EXPECT_EQ(head->next->number, "1.3");
  // With branches 1.2.1 to 1.2.3 in use, the next free branch of 1.2 is 1.2.4.
  EXPECT_EQ(NewBranchNumber(*r12), "1.2.4.1");
}

struct Deleted {
  std::optional<std::string> file;
  bool aborted = false;
  std::vector<std::string> output;
};

// answer is queued for the question asked before deleting everything, and maker rebuilds the
// scripts around a deleted revision. The returned file has LF line ends, and is empty when nothing
// was deleted.
Deleted Delete(const std::string& disk, std::vector<std::string> requests, bool all = false,
               std::optional<Answer> answer = std::nullopt,
               const EditScriptMaker& maker = test::TrivialMaker) {
  Reading r(disk);
  if (answer) r.host.answers.push_back(*answer);
  Deleted d;
  try {
    r.reader->ReadSignatureAndHeader();
    r.reader->ReadRevisionRecords();
    d.file = DeleteRevisions(*r.reader, requests, all, maker);
  } catch (const CmsAbort&) {
    d.aborted = true;
  }
  d.output = r.report.output;
  return d;
}

TEST(DeleteRevisions, EveryOtherRevisionRebuildsTheSame) {
  const std::string disk = Fixture("branches.cms");
  // Each run must rebuild every remaining revision with exactly the text it had before.
  const auto before = AllTexts(disk);
  const std::vector<std::vector<std::string>> runs = {
      {"1.3"}, {"1.1"}, {"1.2.1.1"}, {"1.3", "1.1"}, {"side.1"}};
  for (const auto& requests : runs) {
    Deleted d = Delete(disk, requests, false, std::nullopt, DifferenceEngineMaker());
    ASSERT_TRUE(d.file) << requests[0];
    auto after = AllTexts(ToDiskText(*d.file));
    auto expected = before;
    // The symbol "side" names branch 1.2.1, so "side.1" deletes 1.2.1.1.
    for (const auto& s : requests) expected.erase(s == "side.1" ? "1.2.1.1" : s);
    EXPECT_EQ(after, expected) << requests[0];
    EXPECT_EQ(d.output.front(),
              FormatText(90, requests[0] == "side.1" ? "1.2.1.1" : requests[0].c_str()));
  }
  // The head gone: its next holds the full text now.
  Deleted head = Delete(disk, {"1.3"});
  EXPECT_NE(head.file->find("Head     1.2;"), std::string::npos);
  EXPECT_NE(head.file->find("\n1.2\nLog\n@three added\n@\nText\n@one\ntwo\nthree\n@"),
            std::string::npos);
  // Its branch start gone: the branch point lists the next revision of the branch.
  Deleted start = Delete(disk, {"1.2.1.1"});
  EXPECT_NE(start.file->find("Branches     \n 1.2.1.2;"), std::string::npos);
}

TEST(DeleteRevisions, RefusalsChangeNothing) {
  const std::string disk = Fixture("branches.cms");
  struct Case {
    const char* typed;
    std::string message;
  } cases[] = {
      {"1.2", FormatText(88, "1.2")},
      {"1.2.1.2", FormatText(89, "1.2.1.2")},
      {"1.9", FormatText(91, "1.9")},
      {"1.2.1", FormatText(89, "1.2.1.2")},
  };
  for (const auto& c : cases) {
    Deleted d = Delete(disk, {c.typed});
    EXPECT_TRUE(d.aborted) << c.typed;
    EXPECT_EQ(d.output, std::vector<std::string>{c.message}) << c.typed;
  }
  // A damaged file or a failed comparison stops the deletion too.
  std::string text = FromDiskText(disk);
  std::string noSection = text;
  noSection.erase(noSection.find("\n\n1.1\nLog"));
  // Deleting 1.3 still aborts with 81 when 1.1's section is missing, even though 1.1 itself isn't
  // being deleted.
  Deleted lost = Delete(ToDiskText(noSection), {"1.3"});
  EXPECT_TRUE(lost.aborted);
  EXPECT_EQ(lost.output.back(), FormatText(81, "1.1"));
  std::string noText = text;
  // "d3 1" starts 1.1's script, so this renames 1.1's Text keyword to "Txt", which aborts with 82.
  noText.replace(noText.find("\nText\n@d3 1"), 6, "\nTxt\n");
  Deleted untexted = Delete(ToDiskText(noText), {"1.3"});
  EXPECT_TRUE(untexted.aborted);
  EXPECT_EQ(untexted.output.back(), Text(82));
  // A maker that returns 2 counts as a failed comparison; the abort message carries that 2.
  auto failing = [](std::string_view, std::string_view, std::string&) { return 2; };
  Deleted diff = Delete(disk, {"1.2.1.1"}, false, std::nullopt, failing);
  EXPECT_TRUE(diff.aborted);
  EXPECT_EQ(diff.output.back(), FormatText(221, 2));

  Deleted none = Delete(disk, {});
  EXPECT_FALSE(none.file);
  EXPECT_EQ(none.output, std::vector<std::string>{Text(222)});
}

TEST(DeleteRevisions, AllAfterTheQuestion) {
  const std::string disk = Fixture("fresh.cms");
  Deleted no = Delete(disk, {}, true, Answer::No);
  EXPECT_FALSE(no.file);
  Deleted yes = Delete(disk, {}, true, Answer::Yes);
  ASSERT_TRUE(yes.file);
  // After Yes, the head is empty and 1.1's section is gone, while the description stays.
  EXPECT_NE(yes.file->find("Head     ;"), std::string::npos);
  EXPECT_EQ(yes.file->find("\n1.1\n"), std::string::npos);
  EXPECT_NE(yes.file->find("\nDescription\n@A small file\n@\n\n"), std::string::npos);
}

}  // namespace
}  // namespace mirel
