/*
 * Tests project creation. The interactive path goes through its scripted forms for name, path,
 * files and the configuration sheet, and should end with the project stored in the registry and a
 * makefile written. The default project is built from one source according to whether it defines
 * main or WinMain. The constants below are control ids used by those forms.
 */
#include "project/project_create.h"

#include "project/project_lifecycle.h"
#include "project_fixture.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using ProjectCreateTest = ProjectTest;

// Control ids in the creation forms: the name and path fields, the output folder field, the DLL
// type button and the first file check box.
constexpr int kNameField = 10, kPathField = 11, kOutputField = 13, kDllButton = 23,
              kFirstFileBox = 100;

// True when the host showed exactly this text as a status line.
bool ShowedStatus(const ScriptedHost& host, const std::string& text) {
  for (const auto& s : host.shown)
    if (s.kind == Shown::Status && s.text == text) return true;
  return false;
}

TEST_F(ProjectCreateTest, CreatingAProjectRunsItsFormsAndWritesTheMakefile) {
  std::string path = dir + "/newp";
  Write(path + "/main.c", "int main(void) { return 0; }\n");
  Write(path + "/app.rc", "\n");
  // "demo" is already listed. The expected messages begin with 419 formatted with that name.
  projects->list.Add("demo");
  host.texts = {"demo", "newp"};
  std::vector<std::string> opened;
  // The seam records the paths to open instead of opening them; only main.c is expected.
  projects->seams.openDocument = [&](const std::string& p) { opened.push_back(p); };
  // The form: a blank in the name is refused when the field is left; Create needs a path.
  host.forms.push_back([](Form& f) {
    f.Find(kNameField)->value = "new p";
    f.onChange(f, kNameField);
    f.Find(kNameField)->value = "newp";
    return kIdOk;
  });
  // The first OK carried no path, so the form returns. Here a trailing slash is given, and the
  // output field becomes path + "/vot" without a doubled slash.
  host.forms.push_back([&](Form& f) {
    f.Find(kPathField)->value = path + "/";
    f.onChange(f, kPathField);
    EXPECT_EQ(f.Value(kOutputField), path + "/vot");
    return kIdOk;
  });
  host.forms.push_back([](Form& f) {  // the project files
    // Only the file check boxes are ticked.
    for (auto& c : f.controls) c.checked = c.id >= kFirstFileBox;
    return kIdOk;
  });
  host.forms.push_back([](Form&) { return kIdOk; });  // the configuration sheet
  ASSERT_EQ(CreateProject(*projects), 1);

  EXPECT_EQ(host.Messages(),
            (std::vector<std::string>{FormatText(419, "demo"), Text(101),
                                      "You have to give a project path!"}));
  const ProjectRecord& r = projects->current;
  EXPECT_EQ(r.name, "newp");
  EXPECT_EQ(r.ProjectPath, path);
  EXPECT_EQ(projects->currentDir, path);
  EXPECT_EQ(r.CompilerFlags, kConsoleApplication | kDebugInfo);
  // Files are stored by name relative to the project path, with app.rc before main.c; app.rc is
  // File1 in the registry.
  EXPECT_EQ(r.files.items(), (std::vector<std::string>{"app.rc", "main.c"}));
  EXPECT_EQ(opened, std::vector<std::string>{path + "/main.c"});
  EXPECT_TRUE(projects->list.Contains("newp"));
  EXPECT_TRUE(ShowedStatus(host, "Makefile generation successful"));
  EXPECT_NE(Read(path + "/vot/Makefile").find("\tapp.res \\\n\tmain.obj\n"), std::string::npos);
  RegKey key = registry->OpenKey(kCurrentUser, "Software\\vot\\Mirel\\newp", RegAccess::Read);
  std::string text;
  EXPECT_TRUE(registry->ReadValue(key, "File1", text));
  EXPECT_EQ(text, "app.rc");
  registry->CloseKey(key);
}

// A 200-character name is cut to 199. Only the DLL button is ticked among ids 20 to 23. No file is
// chosen, and Yes goes on to an empty project. Cancelling the sheet then returns 0, leaving no
// current project and an empty list.
TEST_F(ProjectCreateTest, ALongNameIsCutAndACancelledSheetLeavesNoProject) {
  std::string path = dir + "/p";
  host.texts = {std::string(200, 'n')};
  std::string seenName;
  host.forms.push_back([&](Form& f) {
    seenName = f.Value(kNameField);
    f.Find(kPathField)->value = path;
    for (int id = 20; id <= 23; ++id) f.Find(id)->checked = id == kDllButton;
    return kIdOk;
  });
  host.forms.push_back([](Form&) { return kIdOk; });  // no file chosen
  host.answers = {Answer::Yes};                       // 4591: go on with an empty project
  host.forms.push_back([](Form&) { return kIdCancel; });
  EXPECT_EQ(CreateProject(*projects), 0);
  EXPECT_EQ(seenName, std::string(199, 'n'));
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(4591)});
  EXPECT_FALSE(projects->current.IsCurrent());
  EXPECT_TRUE(projects->list.empty());
}

TEST_F(ProjectCreateTest, DefaultProjectFollowsMainOrWinMain) {
  struct Case {
    std::vector<std::string> functions;
    // flags 0 means no project is expected, and the message's %s is filled with the file path.
    int flags;  // 0: no project
    std::string message;
  } cases[] = {
      {{"helper", "main"}, kConsoleApplication | kDebugInfo, ""},
      {{"WinMain"}, kWindowsExecutable | kDebugInfo, ""},
      {{}, 0, "No functions defined in %s\nImpossible to generate default project"},
      {{"helper"}, 0, "Neither 'main' nor 'WinMain' defined in %s\nImpossible to generate default project"},
  };
  int n = 0;
  for (const auto& c : cases) {
    host.Clear();
    std::string folder = src + "/case" + std::to_string(++n);
    std::string file = folder + "/prog" + std::to_string(n) + ".c";
    // The seam returns this case's function names instead of reading the file.
    projects->seams.functionNames = [&](const std::string&) { return c.functions; };
    ProjectRecord* made = CreateDefaultProject(*projects, file);
    if (c.flags) {
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->CompilerFlags, c.flags);
      EXPECT_EQ(made->files.items(), std::vector<std::string>{file});
      EXPECT_EQ(made->name, "prog" + std::to_string(n));
      EXPECT_EQ(made->make->MakeDir, folder + "/vot");
      EXPECT_EQ(projects->currentDir, folder);
      EXPECT_TRUE(host.Messages().empty());
    } else {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(host.Messages(), std::vector<std::string>{Format(c.message.c_str(), file.c_str())});
    }
  }
  // A name in use is refused; so is a document without an extension.
  host.Clear();
  // prog1 exists from the first case. The current project stays prog2, the last one made.
  EXPECT_EQ(CreateDefaultProject(*projects, src + "/prog1.c"), nullptr);
  EXPECT_EQ(projects->current.name, "prog2");
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"A project with the name 'prog1' exists already"});
  EXPECT_EQ(CreateDefaultProject(*projects, src + "/Makefile"), nullptr);
}

}  // namespace
}  // namespace mirel
