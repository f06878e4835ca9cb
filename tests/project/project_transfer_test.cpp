#include "project/project_transfer.h"

#include "platform/paths.h"
#include "project/makefile.h"
#include "project/project_commands.h"
#include "project/project_lifecycle.h"
#include "project/project_store.h"
#include "project_fixture.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

class ProjectTransferTest : public ProjectTest {
 protected:
  // The project "demo" of sources in old, saved in the store, with its makefile.
  std::string SaveDemo(const std::string& old) {
    Write(old + "/main.c", "int main(void) { return 0; }\n");
    ProjectRecord& r = Demo({"main.c"});
    r.ProjectPath = r.SourcesDir = old;
    r.make->MakeDir = old + "/vot";
    r.ErrorFile = old + "/vot/demo.err";
    r.debug.exeName = old + "/vot/demo.exe";
    fs::create_directories(old + "/vot");
    EXPECT_EQ(SaveProjectSettings(*projects), 1);
    EXPECT_EQ(SaveProjectFiles(*projects, kSaveFiles), 1);
    EXPECT_EQ(GenerateMakefile(*projects), 1);
    return Read(old + "/vot/Makefile");
  }
  std::string Value(const std::string& project, const std::string& name) {
    RegKey key = registry->OpenKey(kCurrentUser, "Software\\vot\\Mirel\\" + project, RegAccess::Read);
    std::string text = "<missing>";
    if (key == kNoKey || !registry->ReadValue(key, name, text)) text = "<missing>";
    if (key != kNoKey) registry->CloseKey(key);
    return text;
  }
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

TEST_F(ProjectTransferTest, ARoundTripGivesTheSameMakefileInTheNewDirectory) {
  std::string a = dir + "/a", b = dir + "/b";
  std::string before = SaveDemo(a);
  projects->currentDir = a;
  ASSERT_EQ(ExportProject(*projects, "demo"), 1);
  EXPECT_EQ(host.Messages().back(), FormatText(422, "demo", (a + "/demo.prj").c_str()));
  std::string prj = Read(a + "/demo.prj");
  EXPECT_EQ(prj.substr(0, prj.find("Frame")),
            "Mirel project file. Do NOT edit\nSOFTWARE\\vot\\Mirel\\demo\nProjectPath\t" + a + "\n");
  // Exporting again asks before overwriting.
  EXPECT_EQ(ExportProject(*projects, "demo"), 0);
  EXPECT_EQ(host.Messages().back(), FormatText(4379, (a + "/demo.prj").c_str()));

  host.answers = {Answer::Yes};
  ASSERT_EQ(EraseProject(*projects, "demo"), 1);
  fs::create_directories(b);
  fs::copy_file(a + "/demo.prj", b + "/demo.prj");
  fs::copy_file(a + "/main.c", b + "/main.c");
  fs::remove_all(a);
  host.Clear();
  host.files = {b + "/demo.prj"};
  ASSERT_EQ(ImportProjectCommand(*projects), 1);
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(projects->current.name, "demo");
  EXPECT_TRUE(fs::is_directory(b + "/vot"));
  EXPECT_EQ(Value("demo", "MakeName"), root + "/bin/make");
  ASSERT_EQ(GenerateMakefileCommand(*projects), 1);
  EXPECT_EQ(host.status, "Makefile generation successful");
  EXPECT_EQ(Read(b + "/vot/Makefile"), Replaced(before, a, b));
}

TEST_F(ProjectTransferTest, ImportingBelowTheOldPathReplacesEachPathOnce) {
  std::string a = dir + "/a";
  SaveDemo(a);
  ASSERT_EQ(ExportProject(*projects, "demo", dir + "/x.prj"), 1);
  host.answers = {Answer::Yes};
  ASSERT_EQ(EraseProject(*projects, "demo"), 1);
  std::string sub = a + "/Sub";
  fs::create_directories(sub);
  // The old path is searched without regard to case.
  fs::copy_file(dir + "/x.prj", sub + "/x.prj");
  std::string text = Read(sub + "/x.prj");
  Write(sub + "/x.prj", Replaced(text, "ErrorFile\t" + a, "ErrorFile\t" + ToLower(a)));
  ASSERT_EQ(ImportProject(*projects, sub + "/x.prj"), "demo");
  EXPECT_EQ(Value("demo", "SourcesDir"), sub);
  EXPECT_EQ(Value("demo", "ProjectPath"), sub);
  EXPECT_EQ(Value("demo", "MakeDir"), sub + "/vot");
  EXPECT_EQ(Value("demo", "ErrorFile"), sub + "/vot/demo.err");
  EXPECT_EQ(Value("demo", "DbgExeName"), sub + "/vot/demo.exe");
  EXPECT_EQ(Value("demo", "Includes"), root + "/include");
  EXPECT_EQ(projects->currentDir, sub);
}

TEST_F(ProjectTransferTest, AHostileProjectFileWritesNothingOutsideItsProject) {
  const std::string marker = "Mirel project file. Do NOT edit\n";
  std::string in = dir + "/in";
  fs::create_directories(in);
  const std::string refused[] = {
      "not a project\n",
      "Mirel project file. Do NOT edit",
      marker + "SOFTWARE\\vot\\Compiler\nincludepath\t/evil\n",
      marker + "SOFTWARE\\vot\\Mirel\nProjects\t99\n",
      marker + "SOFTWARE\\vot\\Mirel\\..\\Compiler\nincludepath\t/evil\n",
      marker + "SOFTWARE\\vot\\Mirel\\a\\b\nName\tx\n",
      marker + "SOFTWARE\\vot\\Mirel\\a b\nName\tx\n",
      marker + "SOFTWARE\\vot\\Mirel\\" + std::string(200, 'p') + "\n",
      marker + "SOFTWARE\\vot\\Mirel\\evil\nProjectPath\t/old\nMakeDir\t/old/..\n",
      marker + "SOFTWARE\\vot\\Mirel\\evil\nMakeDir\t\n",
  };
  for (const auto& text : refused) {
    host.Clear();
    Write(in + "/h.prj", text);
    EXPECT_EQ(ImportProject(*projects, in + "/h.prj"), "") << text;
    EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(4584)}) << text;
  }
  EXPECT_TRUE(projects->list.empty());
  RebuildProjectList(*projects);
  EXPECT_TRUE(projects->list.empty());
  RegKey compiler = registry->OpenKey(kCurrentUser, "Software\\vot\\Compiler", RegAccess::Read);
  std::string include;
  registry->ReadValue(compiler, "includepath", include);
  registry->CloseKey(compiler);
  EXPECT_EQ(include, root + "/include");

  // A make directory named anywhere is made right below the project file's directory.
  Write(in + "/h.prj", marker + "SOFTWARE\\vot\\Mirel\\fine\nProjectPath\t/old\nMakeDir\t../../outside\n"
                      "Includes\tD:\\VOT\\vot\\include\nDefines\t/OLD/x;/older\n");
  EXPECT_EQ(ImportProject(*projects, in + "/h.prj"), "fine");
  EXPECT_TRUE(fs::is_directory(in + "/outside"));
  EXPECT_FALSE(fs::exists(dir + "/outside"));
  EXPECT_EQ(Value("fine", "MakeDir"), in + "/outside");
  // The compiler's own include directory is this installation's; the old path is replaced.
  EXPECT_EQ(Value("fine", "Includes"), root + "/include");
  EXPECT_EQ(Value("fine", "Defines"), in + "/x;" + in + "er");
}

TEST_F(ProjectTransferTest, APathFromElsewhereLandsInTheProjectFolder) {
  std::string in = dir + "/in";
  Write(in + "/tiny.prj",
        "Mirel project file. Do NOT edit\nSOFTWARE\\vot\\Mirel\\tiny\nProjectPath\tc:\\old\\tiny\n"
        "SourcesDir\tC:\\OLD\\TINY\nMakeDir\tc:\\old\\tiny\\build\n"
        "ErrorFile\tc:\\old\\tiny\\build\\errors.txt\nExe\t..\\..\\tiny.exe\n"
        "PrjFiles\t2\nFile1\tc:\\old\\prj\\tiny.c\nFile2\tsub\\util.c\nFile1Dependencies\t1\n"
        "File1Dependencies1\t/usr/include/stdio.h\nDbgExeName\t/etc/passwd\nDbgDir\t/\n"
        "OpenFile1\t\"c:\\old\\tiny\\my file.c\" 3 0 0 10 10\n"
        "FileProcessor1\tc:\\old\\tiny\\gram.y#yacc $(X) gram.y#/tmp/y.tab.c\n"
        "Includes\tc:\\old\\tiny\\inc;d:\\sdk\\include\nLibraries\tuser32.lib c:\\old\\tiny\\lib\\x.lib\n"
        "linkerargs\t-L c:\\old\\tiny\\lib\n");
  ASSERT_EQ(ImportProject(*projects, in + "/tiny.prj"), "");  // DbgDir "/" leaves no name
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(4584)});
  std::string text = Read(in + "/tiny.prj");
  Write(in + "/tiny.prj", Replaced(text, "DbgDir\t/\n", "DbgDir\tc:\\temp\\\n"));
  host.Clear();
  ASSERT_EQ(ImportProject(*projects, in + "/tiny.prj"), "tiny");
  EXPECT_TRUE(host.Messages().empty());
  const std::pair<const char*, std::string> expected[] = {
      {"SourcesDir", in},
      {"MakeDir", in + "/build"},
      {"ErrorFile", in + "/build/errors.txt"},
      {"Exe", in + "/tiny.exe"},
      {"File1", in + "/tiny.c"},
      {"File2", "sub/util.c"},
      {"File1Dependencies", "1"},
      {"File1Dependencies1", in + "/stdio.h"},
      {"DbgExeName", in + "/passwd"},
      {"DbgDir", in + "/temp"},
      {"OpenFile1", "\"" + in + "/my file.c\" 3 0 0 10 10"},
      {"FileProcessor1", in + "/gram.y#yacc $(X) gram.y#" + in + "/y.tab.c"},
      {"Includes", in + "/inc;d:\\sdk\\include"},
      {"Libraries", "user32.lib " + in + "/lib/x.lib"},
      {"LinkerArgs", "-L " + in + "\\lib"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(Value("tiny", name), value) << name;
  EXPECT_TRUE(fs::is_directory(in + "/build"));
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
}

TEST_F(ProjectTransferTest, ImportAsksBeforeReplacingAProjectOfTheSameNameInAnyCase) {
  std::string a = dir + "/a";
  SaveDemo(a);
  ASSERT_EQ(ExportProject(*projects, "demo", dir + "/demo.prj"), 1);
  std::string text = Read(dir + "/demo.prj");
  Write(dir + "/Demo.prj", Replaced(text, "Mirel\\demo\n", "Mirel\\Demo\n"));
  host.Clear();
  EXPECT_EQ(ImportProject(*projects, dir + "/Demo.prj"), "");
  EXPECT_EQ(host.Messages(), std::vector<std::string>{
                                 "A project named 'demo' exists already. Replace it with the "
                                 "imported project 'Demo'?"});
  EXPECT_EQ(projects->current.name, "demo");
  EXPECT_EQ(projects->list.items(), std::vector<std::string>{"demo"});

  host.answers = {Answer::Yes};
  EXPECT_EQ(ImportProject(*projects, dir + "/Demo.prj"), "Demo");
  EXPECT_EQ(projects->list.items(), std::vector<std::string>{"Demo"});
  RebuildProjectList(*projects);
  EXPECT_EQ(projects->list.items(), std::vector<std::string>{"Demo"});
  EXPECT_EQ(OpenProject(*projects, "Demo"), 1);
  EXPECT_EQ(projects->current.files.items(), std::vector<std::string>{"main.c"});

  // A name longer than the project list keeps is refused, not stored unlisted.
  std::string longName(51, 'n');
  Write(dir + "/long.prj", Replaced(text, "Mirel\\demo\n", "Mirel\\" + longName + "\n"));
  host.Clear();
  EXPECT_EQ(ImportProject(*projects, dir + "/long.prj"), "");
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"The project name " + longName +
                                     " is too long: names of at most 50 characters can be kept"});
  EXPECT_EQ(Value(longName, "Name"), "<missing>");
}

}  // namespace
}  // namespace mirel
