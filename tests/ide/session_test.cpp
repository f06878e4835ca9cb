// One run of the IDE put together (Session) on a scripted host: what the editor asks of the C
// scanner while editing, and key bindings and macros that the next run finds again.
#include "ide/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/key_binding_form.h"
#include "editor/macros_form.h"
#include "editor/search_forms.h"
#include "editor/view_input.h"
#include "editor/view_motion.h"
#include "language/find_in_files_form.h"
#include "platform/memory_mdi.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

// Each test points the registry and the runtime directory at its own temporary directory through
// environment variables. Settings written by one Run are read by the next Run in the same test.
class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    fs::create_directories(dir / "run");
    // The runtime directory gets owner-only permissions before any session uses it.
    fs::permissions(dir / "run", fs::perms::owner_all);
    ::setenv("MIREL_REGISTRY", (dir / "registry").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
  }
  ~SessionTest() override {
    // The session ends before the working directory is restored and its files are deleted.
    session.reset();
    fs::current_path(startDir);
    ::setenv("PATH", path.c_str(), 1);
    fs::remove_all(dir);
  }

  std::string File(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  // A run with no files named: the settings are saved at its end.
  Session& Run() {
    // Releasing the previous session ends it before the new one starts, so the new one reads what
    // the old one saved.
    session.reset();
    session = std::make_unique<Session>(host, mdi, std::string(MIREL_ROOT) + "/bin/mirel");
    EXPECT_EQ(session->Start(""), StartResult::Running);
    return *session;
  }
  View& Open(const std::string& path) {
    session->App().OpenDocument(path);
    // The view returned is whichever view the editor made active after the open.
    return *session->GetEditor().Active();
  }
  void Caret(View& view, int line, int column) { GoToLineNumber(session->GetEditor(), view, line, column); }

  fs::path startDir = fs::current_path();
  std::string path = ::getenv("PATH") ? ::getenv("PATH") : "";
  fs::path dir = fs::temp_directory_path() / ("session-" + std::to_string(::getpid()));
  ScriptedHost host;
  MemoryMdi mdi;
  std::unique_ptr<Session> session;
};

const char kHeader[] = "struct point { int x, y; };\nstruct point *origin_of(void);\n";
const char kSource[] =
    "#include \"shapes.h\"\n"
    "int total_count;\n"
    "int first(struct point *p)\n"  // line 2
    "{\n"
    "  return p->\n"                // line 4
    "}\n"
    "int second(void)\n"            // line 6
    "{\n"
    "  return tot\n"                // line 8
    "}\n";

TEST_F(SessionTest, CompletionTakesMembersAndNamesFromTheOpenCTexts) {
  Run();
  Open(File("shapes.h", kHeader));
  View& view = Open(File("main.c", kSource));
  std::vector<std::string> offered;
  session->GetEditor().chooseAtCaret = [&](View&, const std::vector<std::string>& items) {
    offered = items;
    // Returning 1 picks the second offered item.
    return 1;
  };
  // "  return p->" is 12 characters long, so column 12 is its end.
  Caret(view, 4, 12);
  session->Command(1280);
  EXPECT_EQ(offered, (std::vector<std::string>{"x", "y"}));  // the header declares the structure
  // The chooser's answer 1 selects "y" from {"x", "y"}, and "y" is written after the arrow.
  EXPECT_EQ(view.doc->Lines()[4], "  return p->y");
  EXPECT_EQ(session->App().State().settings.includeFlags & 3, 3);

  Caret(view, 8, 12);
  session->Command(1280);
  EXPECT_EQ(view.doc->Lines()[8], "  return total_count");
}

TEST_F(SessionTest, ContextMenuAndFunctionSteps) {
  Run();
  View& view = Open(File("main.c", kSource));
  // "int first(" puts "first" in columns 4 to 8, so column 5 lies inside it.
  Caret(view, 2, 5);  // on "first"
  std::vector<std::string> texts;
  for (const ContextItem& item : ViewContextMenu(session->GetEditor(), view)) texts.push_back(item.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Goto definition of first", "Show definition of first", "Usage of first",
                       "Documentation for first", "Locals in first", "Edit description of first",
                       "Browse first", "Metrics for main.c", "Edit description of main.c", "Properties"}));

  Caret(view, 1, 0);  // on "int": a keyword
  texts.clear();
  for (const ContextItem& item : ViewContextMenu(session->GetEditor(), view)) texts.push_back(item.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Globals in main.c", "Functions in main.c", "Metrics for main.c",
                                             "Edit description of main.c", "Properties"}));

  Caret(view, 0, 0);
  const std::vector<std::pair<int, int>> steps = {{1209, 2}, {1209, 6}, {1209, 6}, {1210, 2}, {1210, 2}};
  for (auto [command, line] : steps) {
    session->Command(command);
    EXPECT_EQ(view.CaretLineNumber(), line) << command;
  }
}

TEST_F(SessionTest, ScrollingChoiceSetsTheStepsAndTheSetting) {
  Run();
  Open(File("main.c", kSource));
  host.forms.push_back([](Form& f) {
    EXPECT_EQ(f.title, "Scrolling");
    // Exactly one choice is left checked: the control with that text.
    for (auto& c : f.controls) c.checked = c.text == "&Very smooth";
    return kIdOk;
  });
  session->Command(1213);
  // The choice sets the editor's step and the stored setting alike.
  EXPECT_EQ(session->GetEditor().subScroll, 10);
  EXPECT_EQ(session->App().State().settings.subScroll, 10);
}

// A binding changed in the form shows in the menu and runs its command; a macro types its text;
// both come back in the next run.
TEST_F(SessionTest, KeyBindingsAndMacrosFromTheFormsLastIntoTheNextRun) {
  Run();
  // The menu text is compared without its markup, the same way the form's items are compared
  // below.
  const std::string cut = PlainMenuText(FindMenuItem(session->App().State().menu, 1111)->text);
  host.answers.push_back(Answer::Yes);  // "Modify Cut -> Ctrl+Q?"
  host.forms.push_back([&](Form& f) {
    auto& items = f.Find(keyform::Items)->items;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (PlainMenuText(items[i]) == cut) f.Find(keyform::Items)->selected = static_cast<int>(i);
    // onChange runs as it would after a user selection, before the binding is typed and assigned.
    f.onChange(f, keyform::Items);
    f.Find(keyform::Binding)->value = "ctrl+q";
    f.Press(keyform::Assign);
    return kIdOk;
  });
  session->Command(1248);
  host.forms.push_back([](Form& f) {
    f.Find(macroform::Key)->value = "m";
    f.onChange(f, macroform::Key);
    f.Find(macroform::Text)->value = "hello()";
    // Caret 6 in "hello()" falls between the parentheses.
    f.Find(macroform::Text)->caret = 6;
    f.Press(macroform::Add);
    return kIdOk;
  });
  session->Command(1125);
  // OnClose ends the run, and the bindings and macro are saved for the next Run.
  EXPECT_TRUE(session->App().OnClose());

  Run();
  Application& app = session->App();
  EXPECT_EQ(FindMenuItem(app.State().menu, 1111)->text, "Cu&t\tCtrl+Q");
  View& view = Open(File("a.c", "x\n"));
  session->GetEditor().MakeCurrent(view);
  ViewChar(session->GetEditor(), view, 'm', kModCtrl);
  // The macro text goes in before the existing "x", and the caret is left at column 6 as recorded.
  EXPECT_EQ(view.doc->Lines()[0], "hello()x");
  EXPECT_EQ(view.set.caret.column, 6);
  // The anchor at column 0 together with the caret at 6 selects "hello(", so cutting leaves ")x".
  view.set.anchor = {view.set.caret.line, 0};
  EXPECT_TRUE(app.OnKey('Q', keymod::Ctrl));  // cuts the selection
  EXPECT_EQ(view.doc->Lines()[0], ")x");
}

// The Search menu: the options start at their defaults and last into the next run, searching
// again waits for a text, Replace reports its count after the caret had its turn, and a double
// click on a find-in-files hit shows its file in a window at its line.
TEST_F(SessionTest, SearchMenuFindsReplacesAndFindsInFiles) {
  Run();
  Application& app = session->App();
  const std::string shapes = File("shapes.h", kHeader);
  View& view = Open(File("main.c", kSource));
  app.OnMenuOpen();
  // Before any search the item stays greyed. After one it is enabled.
  EXPECT_TRUE(FindMenuItem(app.State().menu, 1135)->greyed);
  host.forms.push_back([](Form& f) {
    EXPECT_TRUE(f.Checked(kCurrentWindowId) && f.Checked(kForwardsId) && f.Checked(kMatchCaseId));
    f.Find(kSearchTextId)->value = "total_count";
    f.Find(kWholeWordsId)->checked = true;
    return kIdOk;
  });
  session->Command(1137);
  EXPECT_EQ(view.CaretLineNumber(), 1);
  app.OnMenuOpen();
  EXPECT_FALSE(FindMenuItem(app.State().menu, 1135)->greyed);

  Caret(view, 0, 0);
  // The anchor is reset, so the replace starts with no selection.
  view.set.anchor = {};
  host.forms.push_back([](Form& f) {
    f.Find(kSearchTextId)->value = "int";
    f.Find(kReplaceTextId)->value = "long";
    f.Find(kConfirmId)->checked = false;
    return kIdOk;
  });
  session->Command(1120);
  // The posted work has to run before the status holds the count.
  host.RunPosted();
  EXPECT_EQ(host.status, "3 substitutions");  // not in "point": whole words
  EXPECT_EQ(view.doc->Lines()[2], "long first(struct point *p)");

  host.forms.push_back([&](Form& f) {
    f.Find(kGrepExpressionId)->value = "POINT";
    f.Find(kGrepDirectoryId)->value = dir.string();
    return kGrepSearchId;
  });
  session->Command(1150);
  // The find-in-files results reach the output only after the posted work runs.
  host.RunPosted();
  ASSERT_EQ(host.output.size(), 4u);
  EXPECT_EQ(host.output[2], "[shapes.h:1] struct point { int x, y; };");
  host.outputSelected = 3;
  host.outputDoubleClick();
  View* shown = session->GetEditor().Active();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->doc->name, shapes);
  EXPECT_EQ(shown->CaretLineNumber(), 1);
  EXPECT_TRUE(shown->set.HasSelection());
  session->Command(1167);  // save all: the run may end without a question
  EXPECT_TRUE(app.OnClose());

  Run();
  Open(File("a.c", "x\n"));
  host.forms.push_back([](Form& f) {
    EXPECT_TRUE(f.Checked(kWholeWordsId));
    return kIdCancel;
  });
  session->Command(1137);
  // The queued form was used, which shows the search form opened again in the new run.
  EXPECT_TRUE(host.forms.empty());
}

TEST_F(SessionTest, AClosedProjectIsNotTheOneTheNextStartOpens) {
  fs::create_directories(dir / "proj");
  Run();
  Projects& projects = session->ProjectState();
  projects.current.name = projects.currentName = "p";
  projects.current.ProjectPath = (dir / "proj").string();
  projects.list.Add("p");
  EXPECT_TRUE(session->App().OnClose());  // CurrentProject is "p" now

  // A start with a file named saves nothing at its end: the close itself must forget.
  session.reset();
  session = std::make_unique<Session>(host, mdi, std::string(MIREL_ROOT) + "/bin/mirel");
  ASSERT_EQ(session->Start(File("a.c", "int a;\n")), StartResult::Running);
  ASSERT_EQ(session->ProjectState().current.name, "p");
  host.answers = {Answer::Yes};
  session->Command(1198);
  // The close went ahead on the scripted Yes and the current directory went back to the start
  // directory.
  EXPECT_EQ(session->App().State().currentDir, session->App().State().startDir);
  EXPECT_TRUE(session->App().OnClose());

  Run();
  // The next run starts with no current project.
  EXPECT_EQ(session->ProjectState().current.name, "");
  EXPECT_EQ(session->App().State().currentDir, session->App().State().startDir);
}

TEST_F(SessionTest, CtrlF5RunsTheProjectsProgramInTheConsoleWindow) {
  Run();
  std::vector<std::string> ran;
  std::string ranIn;
  AppHooks& hooks = session->App().Hooks();
  hooks.runAndWait = [](const std::vector<std::string>&) { return 0; };  // a console program
  hooks.runInConsole = [&](const std::vector<std::string>& argv, const std::string& dir, const std::string&) {
    ran = argv;
    ranIn = dir;
    return true;
  };
  session->Command(1295);
  // The command is run once before any project exists.
  EXPECT_TRUE(host.Showed(Text(3946)));  // no project

  Projects& projects = session->ProjectState();
  projects.current.name = "p";
  projects.current.ProjectPath = dir.string();
  projects.current.Exe = "prog.exe";
  projects.current.debug.arguments = "one \"two words\"";
  session->Command(1295);
  // The project has no exe file yet, so nothing is run.
  EXPECT_TRUE(ran.empty());  // not built yet: said, nothing run
  File("prog.exe", "MZ");
  session->Command(1295);
  const std::string bin = session->App().State().compilerRoot + "/bin/";
  // The program runs through votrun in the compiler root's bin directory. The arguments are split
  // at blanks, except inside quotes: "one \"two words\"" gives "one" and "two words".
  EXPECT_EQ(ran, (std::vector<std::string>{bin + "votrun", (dir / "prog.exe").string(), "one", "two words"}));
  // The program runs in the project's directory.
  EXPECT_EQ(ranIn, dir.string());
  // The current project is cleared before the fixture ends the session.
  projects.current = ProjectRecord{};
}

}  // namespace
}  // namespace mirel
