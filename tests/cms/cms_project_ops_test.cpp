// The project-wide side: keyword stamps, several files, releases, the quick head reader, the
// log viewer and date limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cms/c_function_finder.h"
#include "cms/cms_date_limit.h"
#include "cms/cms_function_history.h"
#include "cms/cms_get.h"
#include "cms/cms_head.h"
#include "cms/cms_keywords.h"
#include "cms/cms_lock_command.h"
#include "cms/cms_oplog_view.h"
#include "cms/cms_put.h"
#include "cms/cms_release.h"
#include "cms/cms_revision_diff.h"
#include "cms/cms_session.h"
#include "cms/cms_stamp.h"
#include "diff/text_lines.h"
#include "platform/form.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace fs = std::filesystem;

namespace mirel {
namespace {

class CmsProject : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cmsproject_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "CMS");
    s.cmsDirectory = (dir / "CMS").string();
    s.user = "joe";
    s.now = [this] { return "2024.1.1.0.0." + std::to_string(++seconds); };
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Work(const std::string& name) { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(WriteFileBytes(Work(name), text));
  }
  std::string Read(const std::string& name) {
    return ReadFileBytes(Work(name)).value_or("<missing>");
  }
  bool Said(const std::string& line) {
    return std::find(s.output.begin(), s.output.end(), line) != s.output.end();
  }

  fs::path dir;
  int seconds = 0;
  ScriptedHost host;
  CmsSession s{host};
};

TEST(CmsKeywords, StampsAndTheirErrors) {
  ScriptedHost host;
  CmsReport report(host);
  const auto stamps = ReadKeywordStamps(
      report, "/* $Revision: 1.4 $ $Author:ann   $ $Nope: x $ $$ cost $5\n"
              "static char *_CMSID = \"$CmsFile: main.c $ $Date: 2024.3.1.10.0.0 $\";\n");
  ASSERT_EQ(stamps.size(), 4u);
  EXPECT_EQ(StampValue(stamps, "Author"), "ann");
  EXPECT_EQ(StampValue(stamps, "Date"), "2024.3.1.10.0.0");
  EXPECT_EQ(KeywordListing(stamps)[0], "Revision        | 1.4");
  EXPECT_EQ(KeywordListing({}), std::vector<std::string>{Text(4062)});
  const std::pair<std::string, std::string> errors[] = {
      {"$State: Exp\n$", FormatText(214, '$')},
      {"$State:   $", Text(215)},
      {"$Author: " + std::string(50, 'a') + " $", Text(216)},
      {"$Date: yesterday $", FormatText(217, "yesterday")},
  };
  for (const auto& [text, message] : errors) {
    CmsReport r(host);
    EXPECT_THROW(ReadKeywordStamps(r, text), CmsAbort) << text;
    EXPECT_EQ(r.output.back(), message);
  }
}

TEST_F(CmsProject, APutTakesItsValuesFromTheStamps) {
  Write("main.c", "int a;\n");
  PutRequest r;
  r.file = Work("main.c");
  r.quiet = true;
  ASSERT_TRUE(CmsPut(s, r));
  Write("main.c", "/* $Revision: 1.5 $ $Date: 2024.6.1.0.0.0 $ $Author: ann $ */\n");
  r.useKeywords = true;
  ASSERT_TRUE(CmsPut(s, r));
  EXPECT_TRUE(Said(Format("No state in %s", r.file.c_str())));
  const std::string archive = ReadFileBytes(Work("CMS/main.c")).value();
  EXPECT_NE(archive.find("1.5\r\nDate     2024.6.1.0.0.0;\r\n  Author ann;"), std::string::npos)
      << archive;
  EXPECT_NE(archive.find("Saved by joe  "), std::string::npos);
  // A stamped date not later than the base's stops the put.
  Write("main.c", "/* $Revision: 1.6 $ $Date: 2024.5.1.0.0.0 $ */\n");
  EXPECT_FALSE(CmsPut(s, r));
  EXPECT_TRUE(Said(FormatText(18, "2024.5.1.0.0.0", "2024.6.1.0.0.0", "1.5")));
}

TEST_F(CmsProject, ReleasesRecordAndRestoreTheRevisionsOfTheFiles) {
  Write("a.c", "a1\n");
  Write("b.c", "b1\n");
  Write("loose.c", "never put\n");
  EXPECT_EQ(PutSeveralFiles(s, {Work("a.c"), Work("b.c")}, std::nullopt), 2);
  const auto contents = ReleaseContents(s, {Work("a.c"), Work("b.c"), Work("loose.c")});
  ASSERT_EQ(contents.size(), 2u);  // only files with a CMS file
  EXPECT_EQ(contents[0], Format("%-30s %s", Work("a.c").c_str(), "1.1"));
  EXPECT_FALSE(MakeRelease(s, "", {"text"}, contents));
  EXPECT_EQ(host.Messages().back(), Text(224));
  host.answers.push_back(Answer::Yes);  // the default description
  auto release = MakeRelease(s, "R1", {""}, contents);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->files[1], Work("b.c") + ",1.1");
  EXPECT_EQ(release->description[0].rfind("Saved by joe  ", 0), 0u);

  Write("a.c", "a2\n");
  Write("b.c", "b2\n");
  EXPECT_EQ(PutSeveralFiles(s, {Work("a.c"), Work("b.c")}, "second"), 2);
  // Stored with the project and read back the same.
  std::map<std::string, std::string> settings;
  StoreReleases({*release}, [&](const std::string& n, const std::string& v) { settings[n] = v; });
  EXPECT_EQ(settings["Release0File1"], Work("b.c") + ",1.1");
  const auto loaded = LoadReleases([&](const std::string& n) -> std::optional<std::string> {
    auto it = settings.find(n);
    return it == settings.end() ? std::nullopt : std::optional(it->second);
  });
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], *release);
  host.answers = {Answer::Yes, Answer::Yes};  // 46: both working files differ from the release
  EXPECT_EQ(GetRelease(s, loaded[0]), 2);
  EXPECT_EQ(Read("a.c"), "a1\n");
  EXPECT_EQ(Read("b.c"), "b1\n");
  EXPECT_EQ(FindRelease(s, loaded, "R9"), nullptr);
  EXPECT_EQ(host.Messages().back(), "InternalError 3975");
}

TEST_F(CmsProject, AFailedGetOfALoopAsksWhetherToGoOn) {
  Write("a.c", "a1\n");
  Write("b.c", "b1\n");
  ASSERT_EQ(PutSeveralFiles(s, {Work("a.c"), Work("b.c")}, "one"), 2);
  Release r{"R", "joe", "2024.1.1.0.0.0", {"d"}, {Work("a.c") + ",1.9.9", Work("b.c") + ",1.1"}};
  host.answers.push_back(Answer::Yes);
  EXPECT_EQ(GetRelease(s, r), 1);
  EXPECT_EQ(host.Messages().back(), FormatText(223, Work("a.c").c_str()));
  EXPECT_EQ(GetRelease(s, r), 0);  // No: the loop ends at the first failure
  EXPECT_EQ(PutSeveralFiles(s, {}, std::nullopt), 0);
  EXPECT_EQ(host.Messages().back(), Text(77));
}

TEST_F(CmsProject, TheQuickHeadReaderWantsTheSignatureAndHead) {
  Write("a.c", "a\n");
  PutRequest r;
  r.file = Work("a.c");
  r.quiet = true;
  ASSERT_TRUE(CmsPut(s, r));
  CmsReport report(host);
  EXPECT_EQ(ReadHeadQuickly(report, Work("CMS/a.c")), "1.1");
  Write("bad", "This is a CMS file. Do NOT edit!\r\nBranch ;\r\n");
  EXPECT_FALSE(ReadHeadQuickly(report, Work("bad")));
  EXPECT_EQ(report.output.back(), Text(225));
}

TEST_F(CmsProject, RevisionDiffComparesStoredRevisionsAndSteps) {
  for (const char* text : {"a\nb\n", "a\nB\n", "a  \nB\n", "a\nB\nc\n"}) {
    Write("m.c", text);
    PutRequest r;
    r.file = Work("m.c");
    r.quiet = true;
    host.answers.push_back(Answer::Yes);  // 1.3 differs from 1.2 only in blanks
    ASSERT_TRUE(CmsPut(s, r)) << text;
  }
  auto diff = RevisionDiff::Open(s, Work("m.c"), {"1.1", "1.2"});
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->Title(), "Diff versions 1.1 1.2");
  ASSERT_EQ(diff->Count(), 1);
  EXPECT_EQ(diff->Side1().heading, "1.1: " + FormatText(52, 1, 2));
  EXPECT_FALSE(diff->PreviousRevision());
  EXPECT_EQ(host.Messages().back(), Text(127));
  ASSERT_TRUE(diff->NextRevision());  // 1.2 against 1.3: blanks only
  EXPECT_EQ(diff->Count(), 0);
  EXPECT_EQ(diff->Panel(), Text(4052));
  EXPECT_TRUE(diff->Side1().lines.empty());
  ASSERT_TRUE(diff->NextRevision());
  EXPECT_EQ(diff->Title(), "Diff versions 1.3 1.4");
  EXPECT_EQ(diff->Panel(), FormatText(238, 1, 1));
  EXPECT_FALSE(diff->NextRevision());
  EXPECT_EQ(host.Messages().back(), Text(151));
  // One revision: against the working file.
  Write("m.c", "x\n");
  diff = RevisionDiff::Open(s, Work("m.c"), {"1.4"});
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->Side2().heading, Work("m.c") + ": " + FormatText(53, 1, 1));
  EXPECT_FALSE(RevisionDiff::Open(s, Work("m.c"), {"1.1.1.1", "1.2"}));
  EXPECT_EQ(RevisionDiff::Open(s, Work("none.c"), {}), nullptr);
}

TEST_F(CmsProject, RevisionsDifferingOnlyInTheirLineEndsCompareEqual) {
  for (const char* text : {"int a;\nint b;\n", "int a;\r\nint b;\r\n", "int a;\r\nint c;\r\n"}) {
    Write("m.c", text);
    PutRequest r;
    r.file = Work("m.c");
    r.quiet = true;
    ASSERT_TRUE(CmsPut(s, r)) << text;
  }
  auto diff = RevisionDiff::Open(s, Work("m.c"), {"1.1", "1.2"});
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->Count(), 0);
  ASSERT_TRUE(diff->NextRevision());
  EXPECT_EQ(diff->Count(), 1);  // a real change still shows, as one line
  EXPECT_EQ(diff->Side1().heading, "1.2: " + FormatText(52, 1, 2));
  EXPECT_EQ(Read("m.c"), "int a;\r\nint c;\r\n");  // stored bytes are not touched
}

TEST_F(CmsProject, FunctionHistoryKeepsTheVersionsWhereTheFunctionChanged) {
  // A stand-in scanner: a function runs from "int NAME(" to the next "}" line.
  FunctionFinder finder = [](const std::string& text) {
    std::vector<HistoryFunction> found;
    const TextLines lines = SplitLines(text);
    for (int i = 0; i < lines.Count(); ++i) {
      const std::string_view l = lines.lines[i];
      if (l.rfind("int ", 0) != 0 || l.find('(') == l.npos) continue;
      HistoryFunction f{std::string(l.substr(4, l.find('(') - 4)), i + 1, i + 1};
      while (f.lastLine < lines.Count() && lines.lines[f.lastLine - 1] != "}") ++f.lastLine;
      found.push_back(f);
    }
    return found;
  };
  const char* texts[] = {
      "int f(void)\n{ return 1; }\n}\n",
      "int g(void)\n}\nint f(void)\n{ return 1; }\n}\n",   // f moved, unchanged
      "int f(void)\n{ return  1; }\n}\n",                    // blanks only
      "int f(void)\n{ return 2; }\n}\n",
  };
  for (const char* text : texts) {
    Write("f.c", text);
    PutRequest r;
    r.file = Work("f.c");
    r.quiet = true;
    ASSERT_TRUE(CmsPut(s, r));
  }
  const auto versions = FunctionHistory(s, Work("f.c"), "f", finder);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0].revision, "1.1");
  EXPECT_EQ(versions[1].revision, "1.4");
  EXPECT_EQ(versions[1].text, "int f(void)\n{ return 2; }\n}\n");
  EXPECT_EQ(FunctionDiffTitle(versions[0], versions[1]), "Diff: 1.1 1.4");
}

TEST(CmsFunctionFinder, TheCScannerGivesEachFunctionsLines) {
  const auto found =
      CFunctionFinder()("#include <x.h>\nstatic int\nf(int a)\n{\n  return a;\n}\n\nvoid g(void) {}\n");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "f");
  EXPECT_EQ(found[0].lastLine, 6);
  EXPECT_EQ(found[1].name, "g");
  EXPECT_EQ(found[1].firstLine, 8);
  EXPECT_EQ(found[1].lastLine, 8);
}

TEST(CmsOplogView, FiltersAndColumns) {
  const std::string log =
      "put        1.2r   1b   0f   2t 2024.1.2.0.0.0c 2024.1.2.9.0.0o joe main.c\r\n"
      "get        1.1r   1b   0f   2t 2024.1.1.0.0.0c 2024.2.1.9.0.0o ann util.c\r\n"
      "error CMS file CMS/main.c is in use 2024.2.3.0.0.0\r\n"
      "\r\n"
      // Lines that are no operation (a damaged log) are skipped, never shown nor counted.
      "     \r\n"
      "put 1.3r half a line\r\n"
      "\x01\x02\x03\r\n";
  OplogView all = SelectOperations(log, {});
  EXPECT_EQ(all.rows.size(), 3u);
  EXPECT_EQ(all.footer, FormatText(3961, 3, 3));
  EXPECT_EQ(all.header, std::string(Text(240)) + Text(241) + Text(242) + Text(243) + Text(244));
  const struct {
    OplogFilter filter;
    size_t rows;
  } cases[] = {
      {{"error", "*", "*", "*"}, 1}, {{"e", "*", "*", "*"}, 1},  {{"p", "*", "*", "*"}, 1},
      {{"*", "ann", "*", "*"}, 1},   {{"*", "*", "main.c", "*"}, 1}, {{"*", "*", "*", "2024.2"}, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SelectOperations(log, c.filter).rows.size(), c.rows) << c.filter.operation;
  // A column fixed by a filter is not shown.
  OplogView joe = SelectOperations(log, {"*", "joe", "*", "*"});
  EXPECT_EQ(joe.header.find(Text(242)), std::string::npos);
  EXPECT_EQ(joe.rows[0].find("joe"), std::string::npos);
  // The viewer form: the list starts unfiltered and Apply narrows it without closing.
  Form form = OplogForm(log);
  EXPECT_EQ(form.Find(oplog_form::kFooter)->text, FormatText(3961, 3, 3));
  form.Find(oplog_form::kOperation)->value = "get";
  EXPECT_FALSE(form.Press(oplog_form::kApply));
  EXPECT_EQ(form.Find(oplog_form::kList)->items.size(), 2u);  // the header and one row
  EXPECT_EQ(form.Find(oplog_form::kFooter)->text, FormatText(3961, 1, 3));
}

TEST(CmsDateLimit, YearsOfBothCenturiesAndBadDates) {
  ScriptedHost host;
  CmsReport report(host);
  EXPECT_EQ(DateLimit(report, "97", "3", ""), "1997.3.01.0.0.0");
  EXPECT_EQ(DateLimit(report, "2024", "", "15"), "2024.01.15.0.0.0");
  EXPECT_EQ(DateLimit(report, "", "3", "4"), std::nullopt);
  for (const char* year : {"202", "20x4", "12345"})
    EXPECT_THROW(DateLimit(report, year, "1", "1"), CmsAbort) << year;
  EXPECT_THROW(DateLimit(report, "2024", "13", "1"), CmsAbort);
  EXPECT_EQ(report.output.back(), FormatText(217, "2024.13.1"));
}

}  // namespace
}  // namespace mirel

namespace mirel {
namespace {

TEST(CmsStamp, TheStampLineIsInsertedOnceAndItsKeywordsRead) {
  const std::string line = CmsStampLine("CMS/main.c", "2024.1.2.3.4.5");
  EXPECT_EQ(line, "static char *_CMSID = \"$CmsFile: CMS/main.c $ $Date: 2024.1.2.3.4.5 $\";");
  std::string source = WithStampLine("int a;\n", line);
  EXPECT_EQ(source, line + "\nint a;\n");
  const std::string second = CmsStampLine("CMS/main.c", "2024.1.2.3.4.6", "v2");
  source = WithStampLine(source, second);
  EXPECT_EQ(source, second + "\nint a;\n");
  ScriptedHost host;
  CmsReport report(host);
  const auto stamps = ReadKeywordStamps(report, source);
  EXPECT_EQ(StampValue(stamps, "Date"), "2024.1.2.3.4.6");
  EXPECT_EQ(StampValue(stamps, "CmsFile"), "CMS/main.c");
}

}  // namespace
}  // namespace mirel
