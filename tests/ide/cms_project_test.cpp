// The CMS commands on a project: its CMS directory and preferences, releases, and the open
// document that follows a put which removed its file.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "cms/cms_forms.h"
#include "cms/cms_options.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "ide/cms_commands.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/scripted_host.h"
#include "project/projects.h"
#include "shell/allocator.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

// Fixture with one project p in a temporary directory named after the process and the test, so
// runs and tests never share files. It holds the file a.c, opened in view 1, and its CMS directory
// is dir/CMS. Tests drive CmsCommands by queuing form callbacks and answers on the ScriptedHost.
class CmsProject : public ::testing::Test {
 protected:
  // Members are built in declaration order: dir, then registry, so the comma expression creates
  // the directory before FileRegistry gets a path inside it. Editor, Projects and CmsCommands then
  // take the host and the objects made before them.
  CmsProject()
      : dir(fs::temp_directory_path() /
            ("cms-project-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        registry((fs::create_directories(dir), (dir / "registry").string())),
        editor(host, allocator),
        projects(registry, host, "", dir.string()),
        cms(host, editor, projects) {
    file = (dir / "a.c").string();
    // The file is written in binary mode with a CRLF line end. The Get tests expect these exact
    // bytes back, while the document's lines hold just "int a;".
    std::ofstream(file, std::ios::binary) << "int a;\r\n";
    ProjectRecord& p = projects.current;
    p.name = "p";
    p.ProjectPath = dir.string();
    p.cmsDirectory = (dir / "CMS").string();
    p.files.Add(file);
    projects.saveSettingsAtExit = false;  // the record is all these tests look at
    // Doc() dereferences the active view without a check, so every test relies on this view being
    // open.
    editor.OpenView(1, file);
  }
  ~CmsProject() override { fs::remove_all(dir); }

  // Fills the put form's message with "stored" and accepts it. Callers set host.answers first,
  // because the first put asks whether to create the CMS directory.
  void PutWithMessage() {
    host.forms.push_back([](Form& f) {
      f.Find(cms_form::kMessage)->value = "stored";
      return kIdOk;
    });
    cms.Put();
  }
  Document& Doc() { return *editor.Active()->doc; }

  fs::path dir;
  ScriptedHost host;
  BlockAllocator allocator{&host};
  FileRegistry registry;
  Editor editor;
  Projects projects;
  CmsCommands cms;
  std::string file;
};

// With putKeepSource off, Put deletes the working file, so the open document turns read-only. The
// Get that follows writes the file back from the CMS and clears the flag.
TEST_F(CmsProject, APutThatRemovesTheFileLeavesTheDocumentReadOnlyUntilAGetBringsItBack) {
  CmsOptions dropSource;
  dropSource.putKeepSource = false;
  projects.current.cms.putOptions = dropSource.ToWords().put;
  EXPECT_FALSE(cms.HasCmsDirectory());  // Get and the others stay greyed until the first put

  host.answers = {Answer::Yes};  // 9: create the CMS directory
  PutWithMessage();
  EXPECT_TRUE(cms.HasCmsDirectory());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(Doc().Has(kDocReadOnly));

  // Get's form is accepted unchanged.
  host.forms.push_back([](Form&) { return kIdOk; });
  cms.Get();
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(Doc().Has(kDocReadOnly));
  EXPECT_EQ(Doc().Lines(), std::vector<std::string>{"int a;"});
}

// The question is message 46 with the file's path. It is asked only when the working file differs
// from its revision. No keeps the edited bytes and shows no failure message 223; Yes overwrites
// them with the stored CRLF text.
TEST_F(CmsProject, GetAllAsksBeforeErasingAWorkingFileThatDiffersFromItsRevision) {
  host.answers = {Answer::Yes};
  PutWithMessage();
  const std::string question = FormatText(46, file.c_str());

  host.Clear();
  cms.GetAll();  // the file is its revision: nothing to lose, nothing asked
  EXPECT_FALSE(host.Showed(question));

  // LF-only and different content, so the file now differs from its revision.
  std::ofstream(file, std::ios::binary) << "int a = 2;\n";
  host.answers = {Answer::No};
  cms.GetAll();
  EXPECT_TRUE(host.Showed(question));
  EXPECT_FALSE(host.Showed(FormatText(223, file.c_str())));  // a kept file is no failure
  std::ifstream kept(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "int a = 2;\n");

  host.answers = {Answer::Yes};
  cms.GetAll();
  std::ifstream got(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(got), {}), "int a;\r\n");
}

// Release r1 names the project file and a file one directory above dir, each as "path,revision".
// Getting it must not create the outside file, and the output must hold message 4069 naming that
// entry.
TEST_F(CmsProject, GettingAReleaseWritesOnlyTheProjectsOwnFiles) {
  host.answers = {Answer::Yes};
  PutWithMessage();
  const std::string outside = (dir / ".." / ("outside-" + std::to_string(::getpid()) + ".c")).string();
  cms.Releases().push_back({"r1", "someone", "2026.1.1.0.0.0", {}, {file + ",1.1", outside + ",1.1"}});
  EXPECT_TRUE(cms.HasReleases());

  // Returning kChoose rather than kIdOk picks the release from the form.
  host.forms.push_back([](Form&) { return int(cms_form::kChoose); });
  host.answers = {Answer::Yes, Answer::Yes};  // 46 for the working file
  cms.GetRelease();
  EXPECT_FALSE(fs::exists(AbsolutePath(outside)));
  const auto& out = host.output;
  EXPECT_NE(std::find(out.begin(), out.end(), FormatText(4069, outside.c_str())), out.end());
}

// With no locks, SeeLocks prints only Text(96). After locking revision 1.1, the output holds just
// one line: the path padded to 30 columns, the revision padded to 10, then the CMS user.
// SaveRelease records each project file with its revision; ShowRelease prints the name first, the
// description indented four spaces third, and the files last.
TEST_F(CmsProject, LocksAndReleasesAreListedInTheOutputWindow) {
  host.answers = {Answer::Yes};
  PutWithMessage();
  cms.SeeLocks();
  EXPECT_EQ(host.output, std::vector<std::string>{Text(96)});

  host.forms.push_back([](Form& f) {
    f.Find(cms_menu_form::kRevision1)->value = "1.1";
    return kIdOk;
  });
  cms.ChangeLocks();
  cms.SeeLocks();
  EXPECT_EQ(host.output, std::vector<std::string>{Format("%-30s %-10s %s", file.c_str(), "1.1",
                                                         cms.Cms().user.c_str())});

  host.forms.push_back([](Form& f) {
    f.Find(cms_form::kName)->value = "beta";
    f.Find(cms_form::kDescription)->value = "first cut";
    return kIdOk;
  });
  cms.SaveRelease();
  ASSERT_EQ(cms.Releases().size(), 1u);
  EXPECT_EQ(cms.Releases()[0].files, std::vector<std::string>{file + ",1.1"});
  host.forms.push_back([](Form&) { return int(cms_form::kChoose); });
  cms.ShowRelease();
  ASSERT_GE(host.output.size(), 4u);
  EXPECT_EQ(host.output[0], "beta");
  EXPECT_EQ(host.output[2], "    first cut");
  EXPECT_EQ(host.output.back(), file + ",1.1");
}

// Every case holds exactly one entry, so each one is either kept or refused, never both.
TEST(CmsReleaseEntries, OnlyEntriesNamingProjectFilesAreKept) {
  const std::vector<std::string> project{"/work/p/main.c", "/work/p/util.c"};
  struct Case {
    std::string entry;
    bool kept;
  } cases[] = {
      {"/work/p/main.c,1.3", true},
      {"/WORK/P/UTIL.C,1.1", true},        // names compare without regard to case
      {"/work/p/sub/../main.c,1.2", true},  // the same file, however it is spelled
      {"/etc/passwd,1.1", false},
      {"/work/p/../q/main.c,1.1", false},
      {"main.c.bak,1.1", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> refused;
    // An entry is kept only if its path, with ".." resolved and compared without regard to case,
    // is one of the project's files; all others go to refused.
    Release kept = OnlyProjectFiles({"r", "", "", {}, {c.entry}}, project, refused);
    EXPECT_EQ(kept.files.size(), c.kept ? 1u : 0u) << c.entry;
    EXPECT_EQ(refused.size(), c.kept ? 0u : 1u) << c.entry;
  }
}

}  // namespace
}  // namespace mirel
