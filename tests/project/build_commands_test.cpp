// The paths of the build commands that need no real compiler: questions, refusals, the jobs
// they start and the object files they delete. make is a recording stand-in.
#include <gtest/gtest.h>

#include "editor/document_file.h"
#include "project/build_commands.h"
#include "project/makefile.h"
#include "project_fixture.h"
#include "shell/catalogue.h"
#include "shell/settings.h"

namespace mirel {
namespace {

// Fixture over the project fixture's projects: its runner only appends "<line> in <dir>" to jobs
// and reports success, so tests compare exact command strings instead of running make.
class BuildCommandsTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    ctx.editorFlags = 0;
    build = std::make_unique<BuildContext>(*projects, ctx, documents);
    build->runner = [this](const std::string& line, const std::string& d, const std::string&,
                           const std::atomic<bool>&) {
      jobs.push_back(line + " in " + d);
      return MakeRun{true, false, 0};
    };
    build->activeDocument = [this] { return active; };
    build->setMakeMenuText = [this](const std::string& text) { menu = text; };
  }
  void TearDown() override {
    build.reset();
    ProjectTest::TearDown();
  }
  // The build runs on build->thread; joining it before running what it posted to the host makes
  // the finished build's results visible to the assertions that follow.
  void Wait() {
    build->thread.Join();
    host.RunPosted();
  }
  // The text is written to disk before opening, so the document is read from the file just
  // written.
  Document* Open(const std::string& path, const std::string& text) {
    Write(path, text);
    return OpenDocument(ctx, documents, path);
  }

  BlockAllocator allocator{&host};
  EditorContext ctx{host, allocator};
  DocumentList documents{allocator};
  std::unique_ptr<BuildContext> build;
  std::vector<std::string> jobs;
  Document* active = nullptr;
  std::string menu;
};

// A plain text file brings no dialog. A document flagged as C source is offered a default project:
// declined, no project becomes current; accepted, project "hello" is created, its Makefile written
// in vot and make run there.
TEST_F(BuildCommandsTest, WithoutAProjectOnlyACSourceOffersADefaultProject) {
  active = Open(src + "/notes.txt", "text\n");
  Build(*build);
  EXPECT_TRUE(host.shown.empty());

  active = Open(src + "/hello.c", "int main(void) { return 0; }\n");
  active->flags |= kDocCSource;
  Build(*build);  // answered No
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(428)});
  EXPECT_FALSE(projects->current.IsCurrent());

  // The function-name seam reports main for any source, so the default project is built from a
  // file that defines it.
  projects->seams.functionNames = [](const std::string&) {
    return std::vector<std::string>{"main"};
  };
  host.answers.push_back(Answer::Yes);
  Build(*build);
  Wait();
  EXPECT_EQ(projects->current.name, "hello");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], root + "/bin/make in " + src + "/vot");
  EXPECT_TRUE(fs::exists(src + "/vot/Makefile"));
  // After the build ends the menu text is back to "Make\tF9".
  EXPECT_EQ(menu, "Make\tF9");
}

// While the makefile is being written, Build only shows a message and starts no job.
TEST_F(BuildCommandsTest, BusyStatesRefuseOrStop) {
  Demo({"main.c"});
  projects->generation = GenerationState::WritingMakefile;
  Build(*build);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(429)});
  EXPECT_TRUE(jobs.empty());
}

// Without a Makefile, Build asks first, and with no queued answer nothing runs. With Yes, the menu
// reads "Stop build" and buildResult is -1 while the job runs; afterwards one job ran, settings
// were saved once and the error file is demo.err in vot.
TEST_F(BuildCommandsTest, AMissingMakefileIsGeneratedOnlyWhenTheUserAgrees) {
  Demo({"main.c"});
  Write(src + "/main.c", "int main(void) { return 0; }\n");
  Build(*build);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(430)});
  EXPECT_TRUE(jobs.empty());

  int saved = 0;
  build->saveSettings = [&] { ++saved; };
  host.answers.push_back(Answer::Yes);
  Build(*build);
  EXPECT_EQ(menu, "Stop build");
  EXPECT_EQ(projects->current.buildResult, -1);
  Wait();
  EXPECT_EQ(jobs.size(), 1u);
  EXPECT_EQ(saved, 1);
  EXPECT_TRUE(Makefile().starts_with("# Mirel Makefile for project demo\n"));
  EXPECT_EQ(projects->current.ErrorFile, src + "/vot/demo.err");
}

// A project source has its stale object vot/main.obj deleted and a compile job started, returning
// 1; a project file from whose name no object name can be made reports that and returns 0.
TEST_F(BuildCommandsTest, CompileFileDeletesTheObjectOrSaysWhyItCannot) {
  Demo({"main.c", "README"});
  Write(src + "/vot/Makefile", "# Mirel Makefile\n");
  Write(src + "/vot/main.obj", "old");
  active = Open(src + "/main.c", "int main(void) { return 0; }\n");
  EXPECT_EQ(CompileCurrentFile(*build), 1);
  Wait();
  EXPECT_FALSE(fs::exists(src + "/vot/main.obj"));
  EXPECT_EQ(jobs.size(), 1u);

  active = Open(src + "/README", "words\n");
  EXPECT_EQ(CompileCurrentFile(*build), 0);
  EXPECT_TRUE(host.Showed("Error in object file name README"));

  // Not in the project, and the user cancels.
  active = Open(src + "/other.c", "int f;\n");
  EXPECT_EQ(CompileCurrentFile(*build), 0);
  EXPECT_EQ(host.shown.back().title, "Compile file");
  EXPECT_EQ(jobs.size(), 1u);
}

// Three refusals in turn: no project, a project without make settings, and a project without
// object files; each shows its message and nothing is posted.
TEST_F(BuildCommandsTest, RebuildAllNeedsAProjectWithObjects) {
  RebuildAll(*build);
  Demo({});
  projects->current.make.reset();
  RebuildAll(*build);
  Demo({});
  RebuildAll(*build);
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{Text(3946), "Make parameters not defined",
                                                       "No object files defined in this project"}));
  EXPECT_TRUE(host.posted.empty());
}

// The object list comes from the files: lib.obj is not listed, while main.c, util.c and the
// extensionless notes give main.obj, util.obj and notes.obj, so all three files written here are
// deleted and one posted task runs Make.
TEST_F(BuildCommandsTest, RebuildAllFillsTheObjectListFromTheFiles) {
  Demo({"main.c", "lib.obj", "util.c", "notes"});
  for (const char* o : {"main.obj", "util.obj", "notes.obj"}) Write(src + "/vot/" + o, "x");
  EXPECT_EQ(RebuildAll(*build), 1);
  EXPECT_EQ(host.status, "3 object files deleted");
  EXPECT_TRUE(projects->current.objects.Contains(src + "/vot/main.obj"));
  EXPECT_FALSE(projects->current.objects.Contains(src + "/vot/lib.obj"));
  EXPECT_EQ(host.posted.size(), 1u);  // Make follows
}

// IsTargetUpToDate returns 1, letting the debugger start, in every case here: no project, the
// option off, an Eiffel project, and a make result other than 199.
TEST_F(BuildCommandsTest, TheUpToDateTestIsSkippedWhenItDoesNotApply) {
  EXPECT_EQ(IsTargetUpToDate(*build), 1);  // no project
  Demo({"main.c"});
  EXPECT_EQ(IsTargetUpToDate(*build), 1);  // the option is off
  // Only with kTestTargetBeforeDebugging set does the check go past the option test.
  ctx.editorFlags = kTestTargetBeforeDebugging;
  projects->current.ProjectFlags |= kEiffelProject;
  EXPECT_EQ(IsTargetUpToDate(*build), 1);
  projects->current.ProjectFlags = 0;
  // The fake root has no make: anything but 199 lets the debugger go on.
  EXPECT_EQ(IsTargetUpToDate(*build), 1);
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(BuildCommandsTest, AnEiffelProjectAsksForItsRootClassAndRunsTheCompiler) {
  Demo({"hello.e", "lib.E"});
  bool eiffelMode = false;
  // Build switches the editor into Eiffel mode before asking for the root class.
  build->setEiffelMode = [&](bool on) { eiffelMode = on; };
  Build(*build);  // the root class question is cancelled
  EXPECT_TRUE(eiffelMode);
  EXPECT_TRUE(jobs.empty());

  host.texts.push_back("HELLO");
  Build(*build);
  Wait();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], "compile  -all_check  -g2 -no_strip  -wn -mirel -DSE_MIREL -o " + src +
                         "/demo.exe HELLO in " + src);
  EXPECT_EQ(projects->current.EiffelRootProcedure, "make");
  // The menu shows the Eiffel compiler with the root class while it runs.
  EXPECT_EQ(menu, "compile HELLO");

  // No program "compile" to be found.
  build->runner = [](auto&, auto&, auto&, auto&) { return MakeRun{}; };
  host.Clear();
  Build(*build);
  Wait();
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_TRUE(host.Messages()[0].ends_with("'\nThe Eiffel compiler \"compile\" must be on PATH."));
}

}  // namespace
}  // namespace mirel
