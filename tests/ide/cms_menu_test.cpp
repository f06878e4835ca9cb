// The CMS menu driven as a person drives it: commands by id, forms and questions answered by a
// scripted host, the file's history kept in the CMS directory below the current directory.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "cms/cms_forms.h"
#include "editor/document.h"
#include "editor/edit_primitives.h"
#include "ide/cms_commands.h"
#include "ide/function_history_form.h"
#include "ide/session.h"
#include "platform/form.h"
#include "platform/memory_mdi.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CmsMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cms-menu-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    for (const char* name : {"MIREL_REGISTRY", "XDG_RUNTIME_DIR"})
      if (const char* value = std::getenv(name)) saved[name] = value;
    ::setenv("MIREL_REGISTRY", (dir / "registry").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    previous = fs::current_path();
    fs::current_path(dir);
    file = (dir / "hello.c").string();
    std::ofstream(file, std::ios::binary) << "int main(void)\r\n{\r\n\treturn 0;\r\n}\r\n";
    session = std::make_unique<Session>(host, mdi, (dir / "bin" / "mirel").string());
    session->Diff().windows.showBrowser = [this](std::unique_ptr<DiffBrowser> b) {
      window = std::move(b);
    };
    ASSERT_EQ(session->Start("/w " + file), StartResult::Running);
    host.Clear();
  }
  void TearDown() override {
    session.reset();
    fs::current_path(previous);
    for (const char* name : {"MIREL_REGISTRY", "XDG_RUNTIME_DIR"}) {
      auto it = saved.find(name);
      if (it == saved.end()) ::unsetenv(name);
      else ::setenv(name, it->second.c_str(), 1);
    }
    fs::remove_all(dir);
  }

  Document& Active() { return *session->GetEditor().Active()->doc; }
  // The put form filled with a log message and sent.
  void QueuePut(const std::string& message) {
    host.forms.push_back([message](Form& f) {
      f.Find(cms_form::kMessage)->value = message;
      return kIdOk;
    });
  }
  void Edit(const std::string& text) {
    Document& doc = Active();
    InsertText(session->GetEditor().ctx, doc, text);
  }
  // A revision must be later than its base to the second: the stored ones are moved back to 2000
  // so that a test may put again at once.
  void Backdate() {
    const fs::path archive = dir / "CMS" / "hello.c";
    std::string text = Slurp(archive);
    for (size_t at = 0; (at = text.find("Date     ", at)) != std::string::npos;) {
      at += 9;
      text.replace(at, text.find(';', at) - at, "2000.1.1.0.0.0");
    }
    fs::permissions(archive, fs::perms::owner_write, fs::perm_options::add);
    std::ofstream(archive, std::ios::binary) << text;
  }
  bool OutputHas(const std::string& line) const {
    return std::find(host.output.begin(), host.output.end(), line) != host.output.end();
  }

  fs::path dir, previous;
  std::map<std::string, std::string> saved;  // the environment before the test
  std::string file;
  ScriptedHost host;
  MemoryMdi mdi;
  std::unique_ptr<Session> session;
  std::unique_ptr<DiffBrowser> window;  // the last diff browser window put up
};

TEST_F(CmsMenu, PutEditPutListGetTheFirstRevisionBackAndCompareBoth) {
  // The first put creates the CMS directory once asked.
  host.answers.push_back(Answer::Yes);
  QueuePut("first");
  session->Command(1222);
  EXPECT_TRUE(host.Showed(Text(9)));
  EXPECT_TRUE(OutputHas(FormatText(15, "1.1")));
  ASSERT_TRUE(fs::exists(dir / "CMS" / "hello.c"));

  // The edit is on screen only: the put saves it first, so the stored text is what was seen.
  Backdate();
  Edit("// two ");
  QueuePut("second");
  session->Command(1222);
  EXPECT_TRUE(OutputHas(FormatText(17, "1.2", "1.1")));
  EXPECT_FALSE(Active().Has(kDocModified));
  EXPECT_EQ(Slurp(file), "// two int main(void)\r\n{\r\n\treturn 0;\r\n}\r\n");

  session->Command(1227);
  ASSERT_EQ(host.output.size(), 3u) << ::testing::PrintToString(host.output);
  EXPECT_EQ(host.output[0], FormatText(70, (dir / "CMS" / "hello.c").c_str()));
  EXPECT_EQ(host.output[1].rfind("1.2 ", 0), 0u) << host.output[1];
  EXPECT_EQ(host.output[2].rfind("1.1 ", 0), 0u) << host.output[2];

  // Getting 1.1 over the working file: the open document shows it at once.
  host.forms.push_back([](Form& f) {
    f.Find(cms_form::kRevision)->value = "1.1";
    return kIdOk;
  });
  host.answers.push_back(Answer::Yes);  // 46: the working file exists
  session->Command(1223);
  EXPECT_TRUE(OutputHas(FormatText(40, "1.1", "")));
  EXPECT_EQ(Active().Lines(), (std::vector<std::string>{"int main(void)", "{", "\treturn 0;", "}"}));
  EXPECT_FALSE(Active().Has(kDocModified));

  host.forms.push_back([](Form& f) {
    f.Find(cms_menu_form::kRevision1)->value = "1.1";
    f.Find(cms_menu_form::kRevision2)->value = "1.2";
    return kIdOk;
  });
  session->Command(1232);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Title(), "Diff versions 1.1 1.2");
  EXPECT_EQ(window->Panel(), FormatText(238, 1, 1));
  EXPECT_TRUE(window->StepsRevisions());
  // One changed line, not the whole file: both revisions keep their CR LF line ends.
  const BrowserSide left = window->Side1(), right = window->Side2();
  ASSERT_EQ(left.lines.size(), 1u);
  ASSERT_EQ(right.lines.size(), 1u);
  EXPECT_NE(left.lines[0].find("int main(void)"), std::string::npos);
  EXPECT_NE(right.lines[0].find("// two int main(void)"), std::string::npos);
  EXPECT_FALSE(window->NextRevision());
  EXPECT_EQ(host.Messages().back(), Text(151));
}

TEST_F(CmsMenu, AGetOverUnsavedChangesAsksBeforeTheyAreLost) {
  host.answers = {Answer::Yes};
  QueuePut("first");
  session->Command(1222);
  Edit("unsaved ");
  auto getHead = [](Form&) { return kIdOk; };
  // The file is replaced (46: Yes) but the edits stay on screen (4051: No).
  host.forms.push_back(getHead);
  host.answers = {Answer::Yes, Answer::No};
  session->Command(1223);
  EXPECT_TRUE(host.Showed(Text(4051)));
  EXPECT_EQ(Active().Lines()[0], "unsaved int main(void)");
  EXPECT_TRUE(Active().Has(kDocModified));
  // Letting the edits go shows the stored text.
  host.Clear();
  host.forms.push_back(getHead);
  host.answers = {Answer::Yes, Answer::Yes};
  session->Command(1223);
  EXPECT_EQ(Active().Lines()[0], "int main(void)");
  EXPECT_FALSE(Active().Has(kDocModified));
}

TEST_F(CmsMenu, WithoutAProjectOnlyTheFileCommandsThatNeedNoArchiveDirectoryAreOffered) {
  session->App().OnMenuOpen();
  const MenuBar& menu = session->App().State().menu;
  auto greyed = [&](CommandId id) { return FindMenuItem(menu, id)->greyed; };
  for (CommandId id : {1222, 1223, 1224, 1226, 1227, 1232, 1235, 1236, 1238, 1239, 1240, 1241,
                       1242, 1234, 1237})
    EXPECT_TRUE(greyed(id)) << id;
  for (CommandId id : {1243, 1244}) EXPECT_FALSE(greyed(id)) << id;
}

TEST_F(CmsMenu, FunctionHistoryListsTheVersionsInWhichTheFunctionChanged) {
  host.answers = {Answer::Yes};
  QueuePut("first");
  session->Command(1222);
  Backdate();
  Edit("static int helper;");
  SplitLine(session->GetEditor().ctx, Active(), 1, false);
  QueuePut("helper");
  session->Command(1222);
  // main itself changes in the third revision.
  Document& doc = Active();
  doc.Editing().caret = {doc.LineAt(3), 1};
  Backdate();
  Edit("x = 2; ");
  QueuePut("main");
  session->Command(1222);
  std::vector<std::string> versions;
  host.texts.push_back("main");
  // The list opens on the latest version; Diff compares it with the one before and closes it.
  host.forms.push_back([&](Form& f) {
    versions = f.Find(function_history_form::kVersions)->items;
    return int(function_history_form::kCompare);
  });
  session->Command(1244);
  EXPECT_EQ(versions, (std::vector<std::string>{"1.1", "1.3"}));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Title(), "Diff: 1.1 1.3");
  EXPECT_FALSE(window->StepsRevisions());
  EXPECT_EQ(window->Side2().heading, "1.3: " + FormatText(53, 1, 3));

  // The first version has none before it: the list stays.
  window.reset();
  host.texts.push_back("main");
  host.forms.push_back([](Form& f) {
    f.Find(function_history_form::kVersions)->selected = 0;
    return int(function_history_form::kCompare);
  });
  session->Command(1244);
  EXPECT_EQ(host.Messages().back(), Text(127));
  EXPECT_FALSE(window);
}

}  // namespace
}  // namespace mirel
