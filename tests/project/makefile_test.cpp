/*
 * Tests makefile generation on the project fixture. The cases cover the exact text for a small
 * project, the object list, names with blanks, keeping a foreign makefile, link lines by project
 * type, warnings, failing dependency runs, files needing a user-defined processor, and user text
 * passing through make and the shell. They also cover the name helpers and LIBS-line replacement.
 * GenerateMakefile returns 1 on success and 0 when it gives up. Every dependency run of the fake
 * compiler adds one bracketed argument line to vot.log under the root.
 */
#include "project/makefile.h"

#include <cstdlib>

#include "project/makefile_names.h"
#include "project_fixture.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using MakefileTest = ProjectTest;

// True when `part` occurs anywhere in `text`.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each search resumes one past the previous match, so overlapping matches count: "aa" occurs twice
// in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(MakefileTest, MainAndResourceGiveTheExactMakefile) {
  Write(src + "/main.c", "int main(void) { return 0; }\n");
  Write(src + "/res.rc", "\n");
  Demo({"main.c", "res.rc"});
  ASSERT_EQ(GenerateMakefile(*projects), 1);
  // The expected makefile is a fixture file whose placeholders Expand fills in before the
  // comparison.
  EXPECT_EQ(Makefile(), Expand(Read(MIREL_FIXTURES "/project/main_and_res.mak")));
  EXPECT_TRUE(host.Messages().empty());
  // The progress, in the status line here, goes with the generation.
  ASSERT_GE(host.shown.size(), 2u);
  // The entry before the last is the progress line for the last source. The status line is empty
  // once generation ends, and the state is back to Idle.
  EXPECT_EQ(host.shown[host.shown.size() - 2].text, "Processing res.rc");
  EXPECT_EQ(host.status, "");
  EXPECT_EQ(projects->generation, GenerationState::Idle);
  // The dependency runs: no shell, the temporary file in the make directory.
  std::string temp = src + "/vot/$x8856455.723";
  EXPECT_EQ(Read(root + "/vot.log"),
            Expand("[-M][-Fo" + temp + "][-I@ROOT@/include][@SRC@/main.c]\n"
                   "[-M][-Fo" + temp + "][-I@ROOT@/include][@SRC@/res.rc]\n"));
  EXPECT_FALSE(fs::exists(temp));
}

TEST_F(MakefileTest, ObjectListEdgeCases) {
  // Each case gives the project's files and the expected object-list text. It also gives the count
  // of resource build blocks and the file named in the ignored-file message, empty when none is
  // expected.
  struct Case {
    std::vector<std::string> files;
    std::string objects;       // from "OBJS=" up to "LIBS="
    int resourceBlocks;        // "# Build '" blocks
    std::string ignored;       // the file reported by 4548, if any
  } cases[] = {
      {{}, "OBJS=\\\n\nLIBS=", 0, ""},
      {{"main.c", "a.rc", "b.rc"}, "OBJS=\\\n\tmain.obj \\\n\ta.res \\\n\nLIBS=", 1, "b.rc"},
      {{"a.res", "b.rc", "x.h"}, "OBJS=\\\n\t@SRC@/a.res \\\n\nLIBS=", 0, "b.rc"},
      {{"Lib/Util.OBJ", "k.def", "s.asm", "README"}, "OBJS=\\\n\tutil.obj \\\n\ts.obj \\\n\nLIBS=", 0, ""},
  };
  // In the second case only the first .rc becomes a resource and b.rc is reported. A prebuilt .res
  // is listed by its full path and the .rc is reported, while the header adds nothing. An .OBJ is
  // lowered to its base name, .asm gives an object, and .def and README add nothing.
  for (const auto& c : cases) {
    host.Clear();
    Demo(c.files);
    ASSERT_EQ(GenerateMakefile(*projects), 1);
    std::string m = Makefile();
    // The slice runs from "OBJS=" through the five characters of "LIBS=", so only the object list
    // is compared.
    size_t from = m.find("OBJS="), to = m.find("LIBS=") + 5;
    EXPECT_EQ(m.substr(from, to - from), Expand(c.objects)) << c.files.size();
    EXPECT_EQ(Count(m, "# Build '"), c.resourceBlocks);
    std::vector<std::string> expected;
    if (!c.ignored.empty()) expected.push_back(FormatText(4548, c.ignored.c_str()));
    EXPECT_EQ(host.Messages(), expected);
  }
}

// make takes quotes as part of a name: a blank is escaped in the makefile, and the dependency
// run, which no shell reads, gets the name whole.
TEST_F(MakefileTest, AFileNameWithABlankStaysOneName) {
  Write(src + "/my file.c", "int main(void) { return 0; }\n");
  Demo({"my file.c"});
  ASSERT_EQ(GenerateMakefile(*projects), 1);
  std::string m = Makefile();
  // The blank is backslash-escaped in the object name, the dependency list and the rule. The
  // dependency variable turns it into an underscore.
  EXPECT_TRUE(Has(m, "OBJS=\\\n\tmy\\ file.obj\n"));
  EXPECT_TRUE(Has(m, Expand("MY_FILE_C=\\\n\t@SRC@/my\\ file.c\\\n")));
  EXPECT_TRUE(Has(m, Expand("my\\ file.obj: $(MY_FILE_C) @SRC@/my\\ file.c\n"
                            "\t$(CC) -c $(CFLAGS) @SRC@/my\\ file.c\n")));
  // The dependency run receives the name unescaped, as one argument.
  EXPECT_TRUE(Has(Read(root + "/vot.log"), Expand("[@SRC@/my file.c]")));
}

// An existing Makefile.old is overwritten by the hand-written makefile, and the message names the
// backup.
TEST_F(MakefileTest, AHandWrittenMakefileIsKeptAsMakefileOld) {
  Demo({"main.c"});
  Write(src + "/vot/Makefile.old", "older\n");
  Write(src + "/vot/Makefile", "all:\n\techo mine\n");
  ASSERT_EQ(GenerateMakefile(*projects), 1);
  EXPECT_EQ(Read(src + "/vot/Makefile.old"), "all:\n\techo mine\n");
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_TRUE(Has(host.Messages()[0], src + "/vot/Makefile.old"));
  // A makefile of ours is replaced without a word.
  host.Clear();
  // The second run replaces its own makefile silently and leaves the backup as it was.
  ASSERT_EQ(GenerateMakefile(*projects), 1);
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(Read(src + "/vot/Makefile.old"), "all:\n\techo mine\n");
}

// Each case sets raw project flags, linker arguments, DLL entry and executable name. The expected
// link line must appear under the target rule and under the "link" target. An empty Exe falls back
// to the project name, so "demo.dll" results. "x" gives x.dll. The LibMain entry adds no -entry
// switch, while Start does.
TEST_F(MakefileTest, LinkCommandsByProjectType) {
  struct Case {
    int flags;
    std::string linkerArgs, dllEntry, exe;
    std::string target, link;
  } cases[] = {
      {0x88 | 0x1 | 0x2000 | 0x400000, "-v", "", "demo.exe", "demo.exe",
       "\t$(LINKER)  -s -subsystem console -map demo.map -v -nounderscores -o demo.exe $(OBJS) $(LIBS)\n"},
      {0x108, "", "LibMain", "", "demo.dll", "\t$(LINKER)  -dll -o demo.dll $(OBJS) $(LIBS)\n"},
      {0x108, "", "Start", "x", "x.dll", "\t$(LINKER)  -dll -entry Start -o x.dll $(OBJS) $(LIBS)\n"},
      {0x408, "", "", "demo.exe", "demo.lib", "\t@ROOT@/bin/votlib /OUT:demo.lib $(OBJS)\n"},
  };
  for (const auto& c : cases) {
    ProjectRecord& r = Demo({"main.c"}, c.flags);
    r.LinkerArgs = c.linkerArgs;
    r.dllEntry = c.dllEntry;
    r.Exe = c.exe;
    ASSERT_EQ(GenerateMakefile(*projects), 1);
    std::string m = Makefile(), link = Expand(c.link);
    EXPECT_TRUE(Has(m, "\n" + c.target + ":\t$(OBJS) Makefile\n" + link)) << m;
    EXPECT_TRUE(Has(m, "\nlink:\n" + link + "\n")) << m;
  }
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(MakefileTest, AWindowsProgramWithoutResourcesIsWarnedTwice) {
  // Text 61 is reported twice, and the link line uses the windows subsystem.
  Demo({"main.c"}, 0x48);
  ASSERT_EQ(GenerateMakefile(*projects), 1);
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{Text(61), Text(61)}));
  EXPECT_TRUE(Has(Makefile(), "-subsystem windows -o demo.exe"));
}

TEST_F(MakefileTest, AFailedDependencyRunIsReportedOnceAndEmptiesTheLaterLists) {
  // The fake compiler is replaced by a script that exits with 3, so the first dependency run
  // fails.
  WriteVot("exit 3\n");
  Write(src + "/a.c", "");
  Write(src + "/b.c", "");
  Demo({"a.c", "b.c", "gone.c"});
  ASSERT_EQ(GenerateMakefile(*projects), 1);
  // The expected command has two blanks between the include switch and the source.
  std::string command = Expand("@ROOT@/bin/vot -M -Fo@SRC@/vot/$x8856455.723 -I@ROOT@/include  @SRC@/a.c");
  EXPECT_EQ(host.Messages(),
            (std::vector<std::string>{"Impossible to execute\n" + command +
                                      "\nto find out the dependencies.\nError code 3"}));
  std::string m = Makefile();
  // A.C, B.C and GONE.C all get empty dependency lists. gone.c still gets its object rule.
  EXPECT_TRUE(Has(m, "A_C=\\\n\na.obj"));
  EXPECT_TRUE(Has(m, "B_C=\\\n\nb.obj"));
  EXPECT_TRUE(Has(m, "GONE_C=\\\n\ngone.obj"));
  // A source that does not exist is not run at all.
  EXPECT_EQ(Count(Read(root + "/vot.log"), "\n"), 2);
}

TEST_F(MakefileTest, AnUnknownFileAsksForItsProcessor) {
  Demo({"main.c", "gram.y"});
  // Cancelled: no makefile.
  EXPECT_EQ(GenerateMakefile(*projects), 0);
  EXPECT_EQ(host.Messages().back(), "Cannot generate the makefile");
  // Both fields are needed; then the rule is kept and written.
  host.Clear();
  // Two forms are queued: one filling only the command field and one filling only the output
  // field. A form with just one field filled is asked again.
  host.forms.push_back([](Form& f) {
    f.controls[1].value = "yacc gram.y";
    return kIdOk;
  });
  host.forms.push_back([](Form& f) {
    f.controls[2].value = "y.tab.c";
    return kIdOk;
  });
  ASSERT_EQ(GenerateMakefile(*projects), 1);
  EXPECT_EQ(host.Messages()[0],
            "I do not know how to handle gram.y\nPlease define how it should be handled in the makefile");
  EXPECT_EQ(host.Messages()[1], Text(438));
  ASSERT_EQ(projects->current.fileProcessors.size(), 1u);
  EXPECT_EQ(projects->current.fileProcessors[0], (FileProcessor{src + "/gram.y", "yacc gram.y", "y.tab.c"}));
  // The processor rule is written just before the link target. The object list still ends with
  // main.obj.
  EXPECT_TRUE(Has(Makefile(), "\ny.tab.c:\t" + src + "/gram.y\n\tyacc gram.y\n\nlink:"));
  EXPECT_TRUE(Has(Makefile(), "\tmain.obj \\\n\nLIBS"));
}

TEST_F(MakefileTest, FortranAndAssemblerBlocks) {
  ProjectRecord& r = Demo({"calc.f", "fast.asm"});
  // These Fortran flags give " -u -C". Libraries are lowered, and libf77.lib is appended for the
  // Fortran source.
  r.FortranFlags = 0x1 | 0x80;
  r.Libraries = "Extra.lib";
  ASSERT_EQ(GenerateMakefile(*projects), 1);
  std::string m = Makefile();
  EXPECT_TRUE(Has(m, "\nFFLAGS= -u -C\n\nLIBS=extra.lib libf77.lib\n"));
  EXPECT_TRUE(Has(m, "\ncalc.obj: " + src + "/calc.f\n\t$(F2C) $(FFLAGS) " + src + "/calc.f\n"));
  EXPECT_TRUE(Has(m, "\nfast.obj: " + src + "/fast.asm\n\t$(CC) -c $(CFLAGS) " + src + "/fast.asm\n"));
}

TEST_F(MakefileTest, UserTextReachesMakeAndTheShellAsText) {
  Write(src + "/main.c", "int main(void) { return 0; }\n");
  Write(root + "/include/stdio.h", "");
  ProjectRecord& r = Demo({"main.c"});
  r.LinkerArgs = "-v $(shell touch made1) `touch made2` $(touch made3);touch made4 \"a b\"";
  r.Libraries = "x.lib $$(touch made5)#";
  r.Defines = "A=$(shell<made6)";
  ASSERT_EQ(GenerateMakefile(*projects), 1);
  std::string vot = src + "/vot";
  // The compiler and linker only echo what make and the shell give them.
  ASSERT_EQ(std::system(("cd '" + vot + "' && make -s CC=echo LINKER=echo >out 2>&1").c_str()), 0)
      << Read(vot + "/out");
  EXPECT_EQ(Read(vot + "/out"),
            "-c -I" + root + "/include -DA=$(shell<made6) -g2 " + src + "/main.c\n"
            "-subsystem console -v $(shell touch made1) `touch made2` $(touch made3);touch made4 "
            "a b -o demo.exe main.obj x.lib $$(touch made5)#\n");
  // None of the marker files may exist: no make function, backquote, $() or ';' in the user text
  // was executed.
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(fs::exists(vot + "/made" + std::to_string(i))) << i;

  // A line break would end the makefile's line: it is refused, in a project made here too.
  r.LinkerArgs = "-v\nall:";
  host.Clear();
  EXPECT_EQ(GenerateMakefile(*projects), 0);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{
                                 "A line break cannot be written into the makefile (in the linker "
                                 "arguments)"});
}

// Includes split on ';' with blanks escaped. Defines split on ';', ',' and blanks. All eight low
// Fortran flags give eight switches in order. A dependency variable upper-cases the base name and
// turns blanks and dots into underscores. An object name lowers the base name and adds .obj. A
// rule extension is everything after the first dot of the base name, ignoring the dot in the
// directory.
TEST(MakefileNames, CompilerSwitches) {
  struct Case {
    std::string includes, defines;
    int flags;
    std::string cflags;
  } cases[] = {
      {"/a;/b c", "", 0x8, "-I/a -I/b\\ c  -g2 "},
      {"", "X;Y=1,Z W", 0, "-DX -DY=1 -DZ -DW "},
      {"", "A,B C", 0x1000 | 0x800 | 0x8, "-DA -DB -DC  -g4 "},
      {"", "", 0x800 | 0x8 | 0x4 | 0x10, " -O  -x  -g3 "},
      {"", "", 0x20 | 0x200 | 0x4000 | 0x40000 | 0x80000 | 0x200000 | 0x800000 | 0x1000000,
       " -S  -A  -Zp1  -Zp16  -z  -p6 -unused -ansic"},
  };
  for (const auto& c : cases) {
    ProjectRecord r;
    r.Includes = c.includes;
    r.Defines = c.defines;
    r.CompilerFlags = c.flags;
    EXPECT_EQ(CompilerSwitches(r), c.cflags);
  }
  EXPECT_EQ(FortranSwitches(0xff), " -u -U -R -r -a -c -g -C");
  EXPECT_EQ(DependencyVariable("/x/my file.tab.c"), "MY_FILE_TAB_C");
  EXPECT_EQ(ObjectName("/x/Main.C"), "main.obj");
  EXPECT_EQ(ObjectName("noext"), "noext.obj");
  EXPECT_EQ(RuleExtension("/x.d/file.tab.c"), "tab.c");
}

TEST_F(MakefileTest, ReplaceLibsLine) {
  ProjectRecord& r = Demo({"main.c"});
  // Without a makefile there is no LIBS line to replace, so the call returns 0.
  EXPECT_EQ(ReplaceLibsLine(*projects), 0);  // no makefile yet
  ASSERT_EQ(GenerateMakefile(*projects), 1);
  std::string before = Makefile();
  r.Libraries = "user32.lib gdi32.lib";
  // Only the LIBS line changes, and no temporary file is left in the make directory.
  EXPECT_EQ(ReplaceLibsLine(*projects), 1);
  std::string expected = before;
  expected.replace(expected.find("LIBS=\n"), 6, "LIBS=user32.lib gdi32.lib\n");
  EXPECT_EQ(Makefile(), expected);
  EXPECT_FALSE(fs::exists(src + "/vot/tt88$$$.tmp"));
}

}  // namespace
}  // namespace mirel
