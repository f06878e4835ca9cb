// A real project built with the compiler system of the build tree: success, a compile error and
// a resource error that jump to their lines, a missing Win32 library added to the makefile, the
// up-to-date question, rebuilding all and stopping a build.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "editor/document_file.h"
#include "editor/edit_primitives.h"
#include "platform/registry.h"
#include "platform/scripted_host.h"
#include "project/build_commands.h"
#include "shell/catalogue.h"
#include "shell/settings.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

// Builds with the real compiler tree at MIREL_ROOT: each test gets a fresh temporary directory
// with src and src/vot, a file registry and a current project "hello" whose make runs in vot.
class BuildE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // As at start-up: the compiler's bin directory first, for the tools the makefile names bare.
    std::string path = std::string(MIREL_ROOT) + "/bin:" + (getenv("PATH") ? getenv("PATH") : "");
    // PATH is changed for the whole process, once for the suite.
    setenv("PATH", path.c_str(), 1);
  }
  BuildE2eTest() {
    std::string pattern = (fs::temp_directory_path() / "mirel-e2e-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern must be a writable buffer; the directory is
    // removed in the destructor.
    dir = ::mkdtemp(pattern.data());
    src = dir + "/src";
    fs::create_directories(src + "/vot");
    registry = std::make_unique<FileRegistry>(dir + "/registry");
    projects = std::make_unique<Projects>(*registry, host, MIREL_ROOT, src);
    ctx.editorFlags = 0;
    build = std::make_unique<BuildContext>(*projects, ctx, documents);
    // When the build commands process messages, the build thread is joined and its posted work
    // run.
    build->processMessages = [this] { Wait(); };
    ProjectRecord& r = projects->current;
    r.name = "hello";
    r.ProjectPath = r.SourcesDir = src;
    r.Includes = std::string(MIREL_ROOT) + "/include";
    r.CompilerFlags = 0x88;  // console, debug information
    r.Exe = "hello.exe";
    // The build directory vot is where the objects, the program and the Makefile end up.
    r.make = MakeSettings{std::string(MIREL_ROOT) + "/bin/make", "", src + "/vot"};
    projects->list.Add("hello");
  }
  ~BuildE2eTest() override {
    build.reset();
    fs::remove_all(dir);
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(src + "/" + name, std::ios::binary) << text;
    // Adding the name to the project's files makes each written source part of the build.
    projects->current.files.Add(name);
    return src + "/" + name;
  }
  // Runs the build to its end as the UI thread would.
  void Wait() {
    build->thread.Join();
    host.RunPosted();
  }
  // Make, answering the question whether to generate the makefile with Yes.
  void Make() {
    host.answers.push_back(Answer::Yes);
    Build(*build);
    Wait();
  }
  void Click(int line) {
    host.outputSelected = line;
    // The handler exists only after build results were shown.
    ASSERT_TRUE(host.outputDoubleClick);
    host.outputDoubleClick();
  }

  ScriptedHost host;
  BlockAllocator allocator{&host};
  EditorContext ctx{host, allocator};
  DocumentList documents{allocator};
  std::string dir, src;
  std::unique_ptr<FileRegistry> registry;
  std::unique_ptr<Projects> projects;
  std::unique_ptr<BuildContext> build;
};

const char* kHello = "#include <stdio.h>\nint main(void)\n{\n  printf(\"hello\\n\");\n  return 0;\n}\n";

// A successful make leaves one success line with its time and hello.exe in vot, the menu went to
// "Stop build" and back, and the "Processing" status was cleared.
TEST_F(BuildE2eTest, AProjectBuildsAndIsThenUpToDate) {
  Write("main.c", kHello);
  std::vector<std::string> menu;
  build->setMakeMenuText = [&](const std::string& t) { menu.push_back(t); };
  Make();
  ASSERT_EQ(host.output.size(), 1u) << host.output.front();
  EXPECT_TRUE(std::regex_match(host.output[0],
                               std::regex("hello\\.exe built sucessfully\\. \\(\\d+\\.\\d sec\\)\\.")));
  EXPECT_TRUE(fs::exists(src + "/vot/hello.exe"));
  EXPECT_EQ(projects->current.buildResult, 0);
  EXPECT_EQ(menu, (std::vector<std::string>{"Stop build", "Make\tF9"}));
  // Writing the makefile said which file it was processing; that is over with the build.
  EXPECT_TRUE(std::any_of(host.shown.begin(), host.shown.end(), [](const Shown& s) {
    return s.kind == Shown::Status && s.text.starts_with("Processing ");
  }));
  EXPECT_EQ(host.status, "");

  ctx.editorFlags = kTestTargetBeforeDebugging;
  host.Clear();
  // With the option on and the program current, no question is asked.
  EXPECT_EQ(IsTargetUpToDate(*build), 1);
  EXPECT_TRUE(host.Messages().empty());

  // The object is newer than the program: make -q answers 199 and the user is asked.
  fs::last_write_time(src + "/vot/hello.exe",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_EQ(IsTargetUpToDate(*build), 1);  // No: the debugger goes on
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"hello.exe is not up-to-date.\nRebuild?"});
  host.answers.push_back(Answer::Yes);
  // Answering Yes rebuilds before returning 1, so the output shows a fresh success line.
  EXPECT_EQ(IsTargetUpToDate(*build), 1);
  EXPECT_TRUE(host.output[0].starts_with("hello.exe built sucessfully"));
}

TEST_F(BuildE2eTest, ACompileErrorJumpsToItsLineAfterLinesWereInsertedAndWraps) {
  std::string path = Write("main.c", "int main(void)\n{\n  int x = ;\n  return 0;\n}\n");
  Document* doc = OpenDocument(ctx, documents, path);
  ASSERT_TRUE(doc);
  host.outputWidth = 40;
  Make();
  ASSERT_GE(host.output.size(), 3u);
  EXPECT_TRUE(host.output[0].starts_with("Error " + path.substr(0, 20)));
  EXPECT_TRUE(host.output[1].starts_with(" + "));
  EXPECT_NE(projects->current.buildResult, 0);
  // The last line is the failure message with the seconds and make's return code.
  EXPECT_EQ(host.output.back(), FormatText(436, projects->current.buildTime / 1000.0,
                                           projects->current.buildResult));

  doc->Editing().caret = {doc->First(), 0};
  ASSERT_TRUE(SplitLine(ctx, *doc, 3, false));
  Click(1);
  EXPECT_EQ(host.outputSelected, 0);
  EXPECT_EQ(doc->Editing().caret.line->Text(), "  int x = ;");
  EXPECT_EQ(doc->LineNumber(doc->Editing().caret.line), 5);
}

// The script ends in an unknown keyword; clicking the RC error line opens the script with the
// caret on one of its lines.
TEST_F(BuildE2eTest, AResourceErrorJumpsToTheScript) {
  Write("main.c", kHello);
  std::string script = Write("app.rc", "#include <windows.h>\nSTRINGTABLE\nBEGIN\n  1 \"one\"\nNOPE\n");
  Make();
  int line = -1;
  for (size_t i = 0; i < host.output.size(); ++i)
    if (host.output[i].find(" : error RC") != std::string::npos) line = static_cast<int>(i);
  ASSERT_GE(line, 0) << ::testing::PrintToString(host.output);
  Click(line);
  Document* doc = documents.Find(script, false);
  ASSERT_TRUE(doc);
  EXPECT_GT(doc->LineNumber(doc->Editing().caret.line), 0);
}

// timeGetTime is imported but winmm.lib is not linked, so linking fails; accepting the form makes
// winmm.lib the project's library and the Makefile's LIBS line, and the next plain Build succeeds.
TEST_F(BuildE2eTest, AMissingWin32LibraryIsAddedToTheMakefile) {
  Write("main.c",
        "__declspec(dllimport) unsigned long __stdcall timeGetTime(void);\n"
        "int main(void) { return timeGetTime() == 0; }\n");
  host.forms.push_back([](Form& f) {
    EXPECT_EQ(f.title, "Missing libraries");
    return kIdOk;
  });
  Make();
  EXPECT_EQ(projects->current.Libraries, "winmm.lib");
  EXPECT_TRUE(host.Showed(Text(434)));
  std::ifstream in(src + "/vot/Makefile");
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("\nLIBS=winmm.lib\n"), std::string::npos);

  Build(*build);
  Wait();
  EXPECT_TRUE(host.output[0].starts_with("hello.exe built sucessfully")) << host.output[0];
}

// RebuildAll deletes main.obj at once and posts the make; running the posted work starts the build
// and waiting ends it, after which the object exists again.
TEST_F(BuildE2eTest, RebuildAllDeletesTheObjectsAndBuilds) {
  Write("main.c", kHello);
  Make();
  ASSERT_TRUE(fs::exists(src + "/vot/main.obj"));
  EXPECT_EQ(RebuildAll(*build), 1);
  EXPECT_EQ(host.status, "1 object files deleted");
  EXPECT_FALSE(fs::exists(src + "/vot/main.obj"));
  host.RunPosted();
  Wait();
  EXPECT_TRUE(fs::exists(src + "/vot/main.obj"));
  EXPECT_TRUE(host.output[0].starts_with("hello.exe built sucessfully"));
}

// With make replaced by "sleep 30", a second Build during Building stops the first, so the test
// ends well within 20 seconds, the state is Idle and the stop message comes last.
TEST_F(BuildE2eTest, MakeWhileBuildingStopsTheBuild) {
  Write("main.c", kHello);
  projects->current.make->MakeName = "sleep 30";
  // A Makefile is already present, so Build asks nothing about generating one.
  fs::create_directories(src + "/vot");
  std::ofstream(src + "/vot/Makefile") << "all:\n";
  auto start = std::chrono::steady_clock::now();
  Build(*build);
  EXPECT_EQ(projects->generation, GenerationState::Building);
  Build(*build);
  Wait();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(projects->generation, GenerationState::Idle);
  EXPECT_EQ(host.output.back(), "Make was stopped at your request");
}

TEST_F(BuildE2eTest, CompileFileOffersToAddAFileOfNoProject) {
  Write("main.c", kHello);
  Make();
  std::string other = src + "/other.c";
  std::ofstream(other) << "int other(void) { return 1; }\n";
  Document* doc = OpenDocument(ctx, documents, other);
  build->activeDocument = [doc] { return doc; };
  host.forms.push_back([](Form& f) {
    EXPECT_EQ(f.title, "Compile file");
    // Returning 10 picks Add: the file joins the project and is compiled to vot/other.obj.
    return 10;  // "Add"
  });
  EXPECT_EQ(CompileCurrentFile(*build), 1);
  Wait();
  EXPECT_TRUE(projects->current.files.Contains(other));
  EXPECT_TRUE(fs::exists(src + "/vot/other.obj"));
}

// RunBrowseInfo writes the cross-reference file, whose first line is 1 and the source path ending
// in CR; a document whose file is missing returns 0 with a compile error status.
TEST_F(BuildE2eTest, BrowseInformationOfTheActiveDocument) {
  std::string path = Write("main.c", kHello);
  Document* doc = OpenDocument(ctx, documents, path);
  build->activeDocument = [doc] { return doc; };
  EXPECT_EQ(RunBrowseInfo(*build, dir + "/main.xrf"), 1);
  std::ifstream in(dir + "/main.xrf");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "1 " + path + "\r");

  doc->name = src + "/missing.c";
  EXPECT_EQ(RunBrowseInfo(*build, dir + "/missing.xrf"), 0);
  EXPECT_EQ(host.status, "Errors during compilation");
}

}  // namespace
}  // namespace mirel
