/*
 * Drives the project store through the shared fixture's registry and scripted host: a record is
 * saved, then read back; damaged counts are loaded; missing values fall back to defaults; the
 * settings hooks remember and reopen the current project; a make directory is chosen; and projects
 * are completed, checked, closed and erased. Stored values are read straight from the project's
 * key under "Software\vot\Mirel" with StoredValue, and each test checks the messages the host
 * collected. Answers to questions are queued in host.answers before the call that asks; with none
 * queued, the first close below comes back as No.
 */
#include "project/project_store.h"

#include "project/project_defaults.h"
#include "project/project_lifecycle.h"
#include "project_fixture.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using ProjectStoreTest = ProjectTest;

// Gives "<missing>" both when the project's key is absent and when the value is absent, so a test
// checks either case with one string; the key is closed only if it was opened.
std::string StoredValue(Registry& reg, const std::string& project, const std::string& name) {
  RegKey key = reg.OpenKey(kCurrentUser, "Software\\vot\\Mirel\\" + project, RegAccess::Read);
  std::string text = "<missing>";
  if (key == kNoKey || !reg.ReadValue(key, name, text)) text = "<missing>";
  if (key != kNoKey) reg.CloseKey(key);
  return text;
}

TEST_F(ProjectStoreTest, AProjectSavedAndReadBack) {
  // Demo adds the names last to first, and each Add puts its entry at the front, so the list reads
  // A.c, B.c, C.c.
  ProjectRecord& r = Demo({"A.c", "B.c", "C.c"});
  r.Defines = "DEBUG";
  r.Libraries = "user32.lib";
  r.LinkerArgs = "-v";
  r.ErrorFile = src + "/vot/demo.err";
  r.CurrentFile = src + "/A.c";
  r.frame = {1, 2, 300, 400};
  r.statusBar = {5, 6, 7, 8};
  r.openDocuments = {{src + "/my file.c", 12, 0, 0, 500, 300}};
  r.debug = {"-x", "demo.exe", ""};
  r.breakpoints = {"A.c 10"};
  r.fileProcessors = {{"gram.y", "yacc -d gram.y #", "y.tab.c"}};
  r.dependencies = {{"A.c", {}}, {"C.c", {}}};
  r.dependencies[0].dependsOn.Add("a.h");
  r.dependencies[1].dependsOn.Add("c.h");
  r.cmsDirectory = src + "/CMS";
  r.cms.users.Add("ann");
  r.cms.putOptions = 3;
  r.ProjectFlags = kCLanguageProject | kFortranProject;
  r.FortranFlags = 0x41;
  ASSERT_EQ(SaveProjectSettings(*projects), 1);
  ASSERT_EQ(SaveProjectFiles(*projects, kSaveFiles), 1);
  EXPECT_EQ(StoredValue(*registry, "demo", "File1"), "A.c");
  // C.c is third in the list, so its first dependency is stored under File3Dependencies1: values
  // are numbered by the file's position, counting from 1.
  EXPECT_EQ(StoredValue(*registry, "demo", "File3Dependencies1"), "c.h");
  EXPECT_EQ(StoredValue(*registry, "demo", "DbgDir"), src + "/vot");  // no start directory set
  // The path is quoted because it holds a space; the five numbers follow in the entry's field
  // order.
  EXPECT_EQ(StoredValue(*registry, "demo", "OpenFile1"), "\"" + src + "/my file.c\" 12 0 0 500 300");

  // A processor value with one "#" stops the reading of processors; the one before it stays.
  RegKey key = registry->OpenKey(kCurrentUser, "Software\\vot\\Mirel\\demo", RegAccess::Full);
  registry->WriteValue(key, "NrOfFileProcessors", "3");
  registry->WriteValue(key, "FileProcessor2", "x.y#y.c");
  // This value is well formed with two "#" but sits after the bad one; the single message below
  // and the final record comparison show that only the first processor was loaded.
  registry->WriteValue(key, "FileProcessor3", "a#b#c");
  registry->CloseKey(key);

  ProjectRecord saved = r;
  // Only the name is kept, so every other field in the comparison below must come from the store.
  r = ProjectRecord{};
  r.name = "demo";
  ASSERT_EQ(LoadProjectSettings(*projects), 1);
  ASSERT_EQ(LoadProjectFiles(*projects), 1);
  // The file list comes back in the stored order; each file keeps its own dependencies.
  EXPECT_EQ(r.files.items(), (std::vector<std::string>{"A.c", "B.c", "C.c"}));
  EXPECT_EQ(FindDependencies(r, "C.c")->dependsOn.items(), std::vector<std::string>{"c.h"});
  EXPECT_EQ(FindDependencies(r, "A.c")->dependsOn.items(), std::vector<std::string>{"a.h"});
  EXPECT_EQ(FindDependencies(r, "B.c"), nullptr);
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"Incorrect format in key 'FileProcessor' stored in registry"});
  // The file list and dependencies were checked one by one above, so they are copied over before
  // the whole-record comparison.
  saved.files = r.files;
  saved.dependencies = r.dependencies;
  // No start directory was saved, so the loaded value is the make directory, the same fallback the
  // stored DbgDir showed.
  saved.debug.startDir = src + "/vot";
  EXPECT_EQ(r, saved);

  // Saving again keeps that order.
  ASSERT_EQ(SaveProjectFiles(*projects, kSaveFiles), 1);
  EXPECT_EQ(StoredValue(*registry, "demo", "File1"), "A.c");
  EXPECT_EQ(StoredValue(*registry, "demo", "File3Dependencies1"), "c.h");
  EXPECT_EQ(StoredValue(*registry, "demo", "File3"), "C.c");
}

TEST_F(ProjectStoreTest, ACountBeyondItsEntriesIsReportedNotFollowed) {
  const std::string damaged =
      "The project big is damaged: the count %s does not agree with the entries stored";
  // Each case starts from a consistent store of one file with one dependency and one user, then
  // overwrites one count. The entries that exist are still read, except that a file count of -1
  // gives no files, and exactly one damage message names the bad count.
  struct Case {
    const char* count;
    const char* value;
    std::vector<std::string> files, users;
  } cases[] = {
      {"PrjFiles", "2147483647", {"a.c"}, {"ann"}},
      {"PrjFiles", "3", {"a.c"}, {"ann"}},
      {"PrjFiles", "-1", {}, {"ann"}},
      {"UserCount", "2147483647", {"a.c"}, {"ann"}},
      {"File1Dependencies", "2147483647", {"a.c"}, {"ann"}},
  };
  for (const auto& c : cases) {
    host.Clear();
    RegKey key = registry->CreateKey(kCurrentUser, "Software\\vot\\Mirel\\big");
    // The case's count is written last, so it replaces the consistent value written earlier for
    // the same name.
    for (auto [name, value] : {std::pair{"PrjFiles", "1"}, {"File1", "a.c"}, {"File1Dependencies", "1"},
                               {"File1Dependencies1", "a.h"}, {"UserCount", "1"}, {"User1", "ann"},
                               {c.count, c.value}})
      registry->WriteValue(key, name, value);
    registry->CloseKey(key);
    ProjectRecord& r = projects->current;
    // A fresh record for each case keeps entries from the case before out of the result.
    r = ProjectRecord{};
    r.name = "big";
    ASSERT_EQ(LoadProjectFiles(*projects), 1) << c.count;
    EXPECT_EQ(r.files.items(), c.files) << c.count << c.value;
    EXPECT_EQ(r.cms.users.items(), c.users) << c.count << c.value;
    EXPECT_EQ(host.Messages(), std::vector<std::string>{Format(damaged.c_str(), c.count)}) << c.value;
  }
}

TEST_F(ProjectStoreTest, MissingValuesReadAsTheirDefaults) {
  projects->current.name = "fresh";
  ASSERT_EQ(LoadProjectSettings(*projects), 1);
  const ProjectRecord& r = projects->current;
  // With no key stored for "fresh", these fixed defaults come back, not zeros.
  EXPECT_EQ(r.CompilerFlags, 8);
  EXPECT_EQ(r.ProjectFlags, 8);
  EXPECT_EQ(r.ExeMajorVersion, 1);
  EXPECT_EQ(r.ExeMinorVersion, 0);
  EXPECT_TRUE(r.make.has_value());
  EXPECT_TRUE(r.openDocuments.empty());
  // Nothing is saved without a project list.
  projects->current.name = "unlisted";
  // Saving still returns 1 though "unlisted" is absent from projects->list; the missing Name value
  // shows nothing was written.
  EXPECT_EQ(SaveProjectSettings(*projects), 1);
  EXPECT_EQ(StoredValue(*registry, "unlisted", "Name"), "<missing>");
}

TEST_F(ProjectStoreTest, SettingsHooksKeepTheListAndReopenTheCurrentProject) {
  Demo({"main.c"});
  // "other" is listed but never saved, so it has no registry subkey.
  projects->list.Add("other");
  ASSERT_EQ(SaveProjectSettings(*projects), 1);
  ProgramLocation where{root + "/bin/mirel", src};
  Settings settings = DefaultSettings(root, src);
  ASSERT_EQ(SaveAllSettings(*registry, host, where, settings, ProjectSettingsHooks(*projects)), 1);
  RegKey mirel = registry->OpenKey(kCurrentUser, "Software\\vot\\Mirel", RegAccess::Read);
  std::string text;
  registry->ReadValue(mirel, "CurrentProject", text);
  EXPECT_EQ(text, "demo");
  registry->ReadValue(mirel, "Projects", text);
  // The count covers both listed names, including the unsaved "other".
  EXPECT_EQ(text, "2");
  registry->CloseKey(mirel);

  // The next run: the list comes from the subkeys ("other" has none), the project opens.
  Projects next(*registry, host, root, dir);
  // Starting with one entry makes the empty check below prove the seam was called, with the
  // project's empty document list.
  std::vector<OpenFileEntry> reopened{{"x", 1}};
  next.seams.reopenDocuments = [&](const std::vector<OpenFileEntry>& d) { reopened = d; };
  SettingsLoad loaded;
  ASSERT_EQ(LoadAllSettings(*registry, host, where, loaded, ProjectSettingsHooks(next)), 1);
  EXPECT_EQ(next.list.items(), std::vector<std::string>{"demo"});
  EXPECT_EQ(next.current.name, "demo");
  EXPECT_EQ(next.current.files.items(), std::vector<std::string>{"main.c"});
  EXPECT_EQ(next.currentDir, src);
  // Demo sets no CMS directory; this value comes back as src + "/CMS" all the same.
  EXPECT_EQ(next.current.cmsDirectory, src + "/CMS");
  EXPECT_TRUE(reopened.empty());
}

TEST_F(ProjectStoreTest, MakeDirectoryTakesTheFirstFreeName) {
  ProjectRecord r;
  r.SourcesDir = src;
  // With "vot" taken, the first free name is vot1.
  fs::create_directories(src + "/vot");
  ASSERT_EQ(EnsureMakeDirectory(*projects, r), 1);
  EXPECT_EQ(r.make->MakeDir, src + "/vot1");
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Project directory is:\n" + src + "/vot1"});

  host.Clear();
  // The first call made vot1, and with vot2 to vot8 added, every name from vot to vot8 is taken,
  // so no free name is found and 0 is returned.
  for (int n = 2; n <= 8; ++n) fs::create_directories(src + "/vot" + std::to_string(n));
  ProjectRecord full;
  full.SourcesDir = src;
  EXPECT_EQ(EnsureMakeDirectory(*projects, full), 0);
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"Impossible to create a project subdir in\n" + src});
}

TEST_F(ProjectStoreTest, DefaultsOfABuildableProject) {
  ProjectRecord r;
  r.name = "tool";
  r.CompilerFlags = kDll;
  ASSERT_EQ(EnsureProjectDefaults(*projects, r), 1);
  EXPECT_EQ(r.make->MakeDir, src + "/vot");
  EXPECT_EQ(r.make->MakeName, root + "/bin/make");
  // kDebugInfo is added to the given kDll flag, and because kDll is set the entry point and the
  // ".dll" output name follow.
  EXPECT_EQ(r.CompilerFlags, kDll | kDebugInfo);
  EXPECT_EQ(r.dllEntry, "LibMain");
  EXPECT_EQ(r.ErrorFile, src + "/vot/tool.err");
  EXPECT_EQ(r.Includes, root + "/include");
  EXPECT_EQ(r.Exe, "tool.dll");
  // The debug program name stays empty, while the start directory is the make directory.
  EXPECT_EQ(r.debug.exeName, "");
  EXPECT_EQ(r.debug.startDir, src + "/vot");

  // Sources in the compiler's bin directory are warned about; the rest is filled.
  ProjectRecord bare;
  bare.name = "b";
  // "BIN" in capitals still counts as the compiler's bin directory: the warning at the end names
  // it in lower case.
  bare.ProjectPath = root + "/BIN";
  CompleteProject(*projects, bare);
  EXPECT_EQ(bare.SourcesDir, root + "/BIN");
  EXPECT_EQ(bare.ErrorFile, "./b.err");
  EXPECT_EQ(host.Messages().back(), FormatText(4547, (root + "/bin").c_str()));
}

TEST_F(ProjectStoreTest, CheckDirectoriesAndAddLibrary) {
  std::string a = dir + "/a", b = dir + "/b";
  // The list is split at ";"; without the create flag, the missing a is reported and 0 is
  // returned.
  EXPECT_EQ(CheckDirectories(*projects, src + ";" + a, false), 0);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{FormatText(4380, a.c_str())});
  // With creation asked for, each missing directory gets a question: Yes makes a, No leaves b
  // absent, and the result stays 0.
  host.answers = {Answer::Yes, Answer::No};
  EXPECT_EQ(CheckDirectories(*projects, a + ";" + b, true), 0);
  EXPECT_TRUE(fs::is_directory(a));
  EXPECT_FALSE(fs::exists(b));

  ProjectRecord r;
  r.Libraries = "User32.lib";
  // The directory part is dropped and the name is lowered; the second call matches it regardless
  // of case and adds nothing, and the existing User32.lib is lowered too.
  AddLibrary(*projects, r, root + "/lib/LIBF77.lib");
  AddLibrary(*projects, r, "libf77.LIB");
  EXPECT_EQ(r.Libraries, "user32.lib libf77.lib");
}

TEST_F(ProjectStoreTest, CloseAndEraseAskFirst) {
  Demo({"main.c"});
  ASSERT_EQ(SaveProjectSettings(*projects), 1);
  EXPECT_EQ(CloseProject(*projects), 0);  // No
  // The question is Text(110) followed by the project name and "?".
  EXPECT_EQ(host.Messages().back(), std::string(Text(110)) + " demo?");
  host.answers = {Answer::Yes};
  EXPECT_EQ(CloseProject(*projects), 1);
  EXPECT_FALSE(projects->current.IsCurrent());

  ASSERT_EQ(OpenProject(*projects, "demo"), 1);
  host.answers = {Answer::Yes};
  // Erasing after Yes closes the current project, empties the list and deletes the project's
  // registry key.
  EXPECT_EQ(EraseProject(*projects, "demo"), 1);
  EXPECT_EQ(host.Messages().back(), std::string(Text(14)) + " demo");
  EXPECT_FALSE(projects->current.IsCurrent());
  EXPECT_TRUE(projects->list.empty());
  EXPECT_EQ(registry->OpenKey(kCurrentUser, "Software\\vot\\Mirel\\demo", RegAccess::Read), kNoKey);
}

}  // namespace
}  // namespace mirel
