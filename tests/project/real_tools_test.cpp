// The generated makefile run by the real compiler system of the build's root, when it is there.
#include <cstdlib>

#include "platform/process.h"
#include "project/makefile.h"
#include "project_fixture.h"

namespace mirel {
namespace {

using RealToolsTest = ProjectTest;

TEST_F(RealToolsTest, TheGeneratedMakefileBuildsTheProgram) {
  const std::string realRoot = MIREL_ROOT;
  if (!fs::exists(realRoot + "/bin/vot") || !fs::exists(realRoot + "/bin/make"))
    GTEST_SKIP() << "no compiler system in " << realRoot;
  Write(src + "/my hdr.h", "#define IDS_HELLO 1\n");
  Write(src + "/my main.c", "#include \"my hdr.h\"\nint main(void) { return IDS_HELLO - 1; }\n");
  Write(src + "/res.rc", "#include \"my hdr.h\"\nSTRINGTABLE\nBEGIN\n  IDS_HELLO \"hello\"\nEND\n");
  projects->compilerRoot = realRoot;
  ProjectRecord& r = Demo({"my main.c", "res.rc"});
  r.Includes = realRoot + "/include";
  ASSERT_EQ(GenerateMakefile(*projects), 1);
  EXPECT_TRUE(host.Messages().empty());
  std::string makefile = Makefile();
  EXPECT_NE(makefile.find("MY_MAIN_C=\\\n\t" + src + "/my\\ hdr.h\\\n\n"), std::string::npos) << makefile;

  // make as the build starts it: the root's bin first on PATH (vrc is named without a path).
  RunOptions options;
  options.workingDir = r.make->MakeDir;
  options.stdoutFile = options.stderrFile = dir + "/make.out";
  const char* path = std::getenv("PATH");
  RunResult made = RunHidden(std::vector<std::string>{"env", "PATH=" + realRoot + "/bin:" + (path ? path : ""),
                                                      realRoot + "/bin/make"},
                             options);
  EXPECT_EQ(made.exitCode, 0) << Read(dir + "/make.out");
  EXPECT_TRUE(fs::exists(r.make->MakeDir + "/demo.exe"));
}

}  // namespace
}  // namespace mirel
