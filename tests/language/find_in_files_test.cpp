#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/document_list.h"
#include "language/find_in_files_command.h"
#include "language/find_in_files_walk.h"
#include "../mirelc_runner.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct FindInFilesTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("fif-" + std::to_string(::getpid()));
  ScriptedHost host;

  FindInFilesTest() { fs::create_directories(dir); }
  ~FindInFilesTest() override { fs::remove_all(dir); }

  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Every hit as "name:line:text", names relative to the directory.
  Lines Find(FindRequest r) {
    if (r.directory.empty()) r.directory = dir.string();
    FindInFilesJob job(r);
    if (!job.Start(host)) return {"not started"};
    while (job.Step(std::chrono::milliseconds(100))) {
    }
    Lines out;
    for (const SearchHit& h : job.Hits())
      out.push_back(fs::relative(h.file, dir).string() + ":" + std::to_string(h.line) + ":" + h.text);
    return out;
  }
  static FindRequest Request(const std::string& expression, std::uint16_t options, bool sub = false,
                             const std::string& masks = "*.c *.h") {
    FindRequest r;
    r.expression = expression;
    r.options = options;
    r.subdirectories = sub;
    r.masks = masks;
    return r;
  }
};

TEST(FileMasks, WildcardsIgnoreCase) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {{"*.c", "a.c", true},      {"*.c", "A.C", true},    {"*.c", "a.cpp", false},
               {"*.c", "c", false},       {"?.h", "x.h", true},    {"?.h", "xy.h", false},
               {"*a*b", "xaxxab", true},  {"*a*b", "xab.c", false}, {"*", "", true},
               {"a*", "b", false}};
  for (const Case& c : cases) EXPECT_EQ(MaskMatches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST_F(FindInFilesTest, LinesMatchByCaseWordsAndExpressions) {
  Write("a.c", "int x;\n  print(y);\nint_t z;\r\nABC abc\nopen(f); close(g);\n(int)\n");
  Write("b.h", "close it\nnothing\n");
  Write("c.cpp", "int x;\n");
  struct Case {
    const char* expression;
    std::uint16_t options;
    Lines hits;
  } cases[] = {
      // Case is ignored unless asked for; the line is reported as written.
      {"abc", 0, {"a.c:4:ABC abc"}},
      {"ABC", kGrepCaseSensitive, {"a.c:4:ABC abc"}},
      {"abc ", kGrepCaseSensitive, {}},
      // Whole words: not inside print( or int_t; a line end counts as no identifier.
      {"int", kGrepCaseSensitive | kGrepWholeWords, {"a.c:1:int x;", "a.c:6:(int)"}},
      {"int", kGrepCaseSensitive, {"a.c:1:int x;", "a.c:2:  print(y);", "a.c:3:int_t z;", "a.c:6:(int)"}},
      // Several words: a line with any of them.
      {"open close", kGrepSeveralWords, {"a.c:5:open(f); close(g);", "b.h:1:close it"}},
      {"open close", 0, {}},
      // Expressions, with the case folded like the text; a later match may be the whole word.
      {"^[a-z]+\\(", kGrepRegex | kGrepCaseSensitive, {"a.c:5:open(f); close(g);"}},
      {"in[a-z]", kGrepRegex | kGrepWholeWords, {"a.c:1:int x;", "a.c:6:(int)"}},
      {"x;$", kGrepRegex, {"a.c:1:int x;"}},
      {"int_t z;$", kGrepRegex, {"a.c:3:int_t z;"}},
      {"[a-z]*t", kGrepRegex | kGrepWholeWords, {"a.c:1:int x;", "a.c:2:  print(y);", "a.c:6:(int)", "b.h:1:close it"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(Request(c.expression, c.options)), c.hits) << c.expression;
  EXPECT_EQ(Find(Request("a**", kGrepRegex)), Lines{"not started"});
  EXPECT_TRUE(host.Showed("Bad regular expression"));
}

TEST_F(FindInFilesTest, LongLinesAndFilesAreSearchedWhole) {
  // A line longer than a read block, a match at its end, and a last line without its line end.
  std::string longLine = std::string(3u << 20, 'x') + "needle";
  Write("big.c", "needle\n" + longLine + "\nx\nneedle");
  Lines hits = Find(Request("needle", kGrepCaseSensitive));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0], "big.c:1:needle");
  EXPECT_EQ(hits[1].substr(0, 8), "big.c:2:");
  EXPECT_EQ(hits[1].size(), 8 + longLine.size());
  EXPECT_EQ(hits[2], "big.c:4:needle");
}

TEST_F(FindInFilesTest, TheWalkTakesMasksOnceInNameOrderAndStaysOutOfLinkLoops) {
  Write("b.c", "hit\n");
  Write("a.h", "hit\n");
  Write("x.txt", "hit\n");
  Write("sub/c.c", "hit\n");
  Write("sub/deeper/d.h", "hit\n");
  fs::create_directory_symlink("..", dir / "sub" / "loop");
  EXPECT_EQ(Find(Request("hit", 0)), (Lines{"a.h:1:hit", "b.c:1:hit"}));
  EXPECT_EQ(Find(Request("hit", 0, true)),
            (Lines{"a.h:1:hit", "b.c:1:hit", "sub/c.c:1:hit", "sub/deeper/d.h:1:hit"}));
  // A file that matches two masks is searched once.
  EXPECT_EQ(Find(Request("hit", 0, false, "*.c b.*")), Lines{"b.c:1:hit"});
}

TEST_F(FindInFilesTest, DialogChecksItsFieldsAndKeepsTheRequest) {
  FindRequest request;
  FindInFilesDialog dialog{dir.string(), "word", [this](const std::string& d) {
                             if (fs::is_directory(d)) return true;
                             host.ShowBox("Error", "Directory " + d + " doesn't exist", BoxIcon::Error);
                             return false;
                           }};
  host.forms.push_back([&](Form& f) {
    EXPECT_EQ(f.Value(kGrepExpressionId), "word");
    EXPECT_EQ(f.Value(kGrepMaskId), "*.c *.h");
    EXPECT_EQ(f.Value(kGrepDirectoryId), dir.string());
    f.Find(kGrepMaskId)->value = " ";
    return kGrepSearchId;
  });
  host.forms.push_back([](Form& f) {
    f.Find(kGrepMaskId)->value = "*.c";
    f.Find(kGrepExpressionId)->value = "";
    return kGrepSearchId;
  });
  host.forms.push_back([&](Form& f) {
    f.Find(kGrepExpressionId)->value = "open";
    f.Find(kGrepDirectoryId)->value = (dir / "none").string();
    return kGrepSearchId;
  });
  host.forms.push_back([&](Form& f) {
    f.Find(kGrepDirectoryId)->value = dir.string() + "/";
    f.Find(kGrepIgnoreCaseId)->checked = false;
    f.Find(kGrepSubdirectoriesId)->checked = true;
    return kGrepSearchId;
  });
  ASSERT_TRUE(RunFindInFilesForm(host, request, dialog));
  EXPECT_EQ(host.Messages(), (Lines{"No files specified", "Empty search string?",
                                    "Directory " + (dir / "none").string() + " doesn't exist"}));
  EXPECT_EQ(request.expression, "open");
  EXPECT_EQ(request.masks, "*.c");
  EXPECT_EQ(request.directory, dir.string());
  EXPECT_EQ(request.options, kGrepCaseSensitive);
  EXPECT_TRUE(request.subdirectories);
}

TEST_F(FindInFilesTest, ResultsGoToTheOutputWindowAndADoubleClickOpensTheLine) {
  Write("a.c", "x\n\tint open;\n");
  Write("sub/B.c", "open\n");
  BlockAllocator allocator{&host};
  EditorContext ctx{host, allocator};
  DocumentList documents{allocator};
  FindInFiles find(ctx, documents);
  FindRequest r = Request("open", 0, true);
  r.directory = dir.string() + "/";
  find.Run(r);
  host.RunPosted();
  EXPECT_FALSE(find.Running());
  const std::string sub = (dir / "sub" / "B.c").string();
  EXPECT_EQ(host.output, (Lines{"Search for \"open\" in *.c *.h of " + dir.string() + " and its subdirectories: 2 hits.",
                                "[a.c:2] int open;", "[" + sub + ":1] open"}));
  ASSERT_TRUE(host.outputDoubleClick);
  EXPECT_EQ(host.outputCommand, kFindInFilesCommand);

  host.outputSelected = 2;
  host.outputDoubleClick();
  Document* doc = documents.Find((dir / "sub" / "B.c").string(), false);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->saved.anchor.line, doc->First());
  EXPECT_EQ(doc->saved.anchor.column, 4);
  // The header, and a line another command wrote since, open nothing.
  host.outputSelected = 0;
  EXPECT_FALSE(find.OpenSelected());
  host.output[1] = "other";
  host.outputSelected = 1;
  EXPECT_FALSE(find.OpenSelected());

  // One file a step: the status line follows the search; a new search drops the running one.
  find.step = std::chrono::milliseconds(0);
  find.Run(r);
  EXPECT_TRUE(find.Running());
  EXPECT_EQ(host.status, "Searching " + dir.string() + ": 1 files, 1 hits");
  // Archives are no uses: CMS directories are passed by.
  Write("CMS/a.c", "This is a CMS file. Do NOT edit!\r\nint open;\r\n");
  Write("store/a.c", "int open;\n");
  Write("store/LOGFILE.LOG", "put\n");
  find.SymbolUsage("open", dir.string());
  host.RunPosted();
  EXPECT_EQ(host.output[0], "Usage of open: 2 hits.");
  find.SymbolUsage("", dir.string());
  EXPECT_EQ(host.status, "Place the cursor at the symbol you want to search");
}

TEST_F(FindInFilesTest, MirelcPrintsTheOutputWindowsLines) {
  Write("a.c", "  int open;\n");
  Write("s/b.h", "OPEN\n");
  MirelcRun run = RunMirelc("find -i -s --dir " + dir.string() + " open");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Search for \"open\" in *.c *.h of " + dir.string() + " and its subdirectories: 2 hits.\n"
                     "[a.c:1] int open;\n[" + (dir / "s" / "b.h").string() + ":1] OPEN\n");
  run = RunMirelc("find --mask=*.h --dir " + dir.string() + " open");
  EXPECT_EQ(run.status, 1);
  run = RunMirelc("find --dir " + (dir / "none").string() + " open");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("doesn't exist"), std::string::npos);
}

}  // namespace
}  // namespace mirel
