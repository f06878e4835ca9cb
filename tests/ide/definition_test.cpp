// Search definition (F8) and Show #ifdefs on a whole session: real documents, views and the
// browse generator of the stand-in compiler system.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "editor/view_motion.h"
#include "ide/session.h"
#include "platform/memory_mdi.h"
#include "platform/paths.h"
#include "platform/scripted_host.h"
#include "shell/settings.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

const char kMain[] =
    "#include \"shapes.h\"\n"                 // 1
    "int area(int w, int h);\n"               // 2
    "int main(void)\n"                        // 3
    "{\n"                                     // 4
    "  int total = area(2, 3);\n"             // 5
    "  switch (total) {\n"                    // 6
    "  case 1: total++; break;\n"             // 7
    "  case SIX:\n"                           // 8
    "  default: break;\n"                     // 9
    "  }\n"                                   // 10
    "  return total + unknown;\n"             // 11
    "}\n"                                     // 12
    "static int lonely(void)\n"               // 13
    "{\n"                                     // 14
    "  return sizeof(9abc);\n"                // 15
    "}\n"                                     // 16
    "int corner_x(void)\n"                    // 17
    "{\n"                                     // 18
    "  struct point corner;\n"                // 19
    "  return corner.x;\n"                    // 20
    "}\n";                                    // 21

const char kShapes[] =
    "#define SIX \\\n  6\nint area(int w, int h)\n{\n  return w * h;\n}\nstruct point {\n  int x, y;\n};\n";

class Definition : public ::testing::Test {
 protected:
  Definition() {
    dir_ = fs::temp_directory_path() / ("definition-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    previousDir_ = fs::current_path();
    fs::current_path(dir_);
    ::setenv("MIREL_REGISTRY", (dir_ / "registry").c_str(), 1);
    session_ = std::make_unique<Session>(host_, mdi_, std::string(MIREL_ROOT) + "/bin/mirel");
    Application& app = session_->App();
    app.State().compilerRoot = MIREL_ROOT;
    app.Hooks().settingsLoaded(Settings{});
    main_ = Write("main.c", kMain);
    shapes_ = Write("shapes.h", kShapes);
  }
  ~Definition() override {
    session_.reset();
    fs::current_path(previousDir_);
    fs::remove_all(dir_);
  }

  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  Editor& GetEditor() { return session_->GetEditor(); }
  View& Active() { return *GetEditor().Active(); }
  // Opens the file with the caret on a word of a line (1-based), then presses F8.
  void F8On(const std::string& path, int line, std::string_view word, long argument = 0) {
    Application& app = session_->App();
    GetEditor().MakeCurrent(*GetEditor().ViewOf(app.WindowOf(app.OpenDocument(path))->window));
    std::string text = Active().doc->Lines()[line - 1];
    GoToLineNumber(GetEditor(), Active(), line - 1, static_cast<int>(text.find(word)));
    GetEditor().undo.Reset();
    GetEditor().Refresh();  // the place is in the status line, as after any key
    session_->Command(1158, argument);
  }
  std::string ActiveName() { return BaseName(Active().doc->name); }
  int CaretLine() { return Active().CaretLineNumber() + 1; }

  ScriptedHost host_;
  MemoryMdi mdi_;
  fs::path dir_, previousDir_;
  std::unique_ptr<Session> session_;
  std::string main_, shapes_;
};

TEST_F(Definition, CallOpensTheDefinitionInAnotherFileBesideTheFirst) {
  session_->App().OpenDocument(shapes_);
  F8On(main_, 5, "area");
  EXPECT_EQ(ActiveName(), "shapes.h");
  EXPECT_EQ(CaretLine(), 3);
  // The window of the search and the definition's stand side by side.
  ASSERT_EQ(mdi_.Children().size(), 2u);
  Rect left = mdi_.ChildRect(mdi_.Children()[1]), right = mdi_.ChildRect(mdi_.Children()[0]);
  EXPECT_EQ(left.left, 0);
  EXPECT_EQ(right.left, left.right);
  EXPECT_EQ(right.right, mdi_.ClientArea().right);
  // Undo goes back to where the search started.
  session_->Command(1110);
  EXPECT_EQ(ActiveName(), "main.c");
  EXPECT_EQ(CaretLine(), 5);
}

TEST_F(Definition, CaseListsTheCasesOfItsSwitch) {
  std::vector<std::string> listed;
  host_.forms.push_back([&](Form& f) {
    listed = f.controls[0].items;
    f.controls[0].selected = 1;
    return kIdOk;
  });
  F8On(main_, 9, "default");
  EXPECT_EQ(listed, (std::vector<std::string>{"7: case 1:", "8: case SIX:", "9: default:"}));
  EXPECT_EQ(CaretLine(), 8);
}

TEST_F(Definition, LocalIsShownWithItsKindAndFunction) {
  F8On(main_, 11, "total");
  ChildId shown = mdi_.Active();
  EXPECT_EQ(mdi_.Title(shown), "Local total main( )");
  EXPECT_EQ(Active().doc->Lines(), (std::vector<std::string>{"  int total = area(2, 3);"}));
  EXPECT_TRUE(Active().doc->Has(kDocReadOnly));
  // F8 in the definition window goes to the line it came from.
  session_->Command(1158);
  EXPECT_EQ(ActiveName(), "main.c");
  EXPECT_EQ(CaretLine(), 5);
  EXPECT_TRUE(session_->CloseDefinitionWindow(shown));
  EXPECT_FALSE(session_->CloseDefinitionWindow(shown));
}

// In a project the browse file is made beside the project and knows the headers' macros; the
// project's files are searched for a call's function without being opened.
TEST_F(Definition, ProjectBrowseFileAndFunctions) {
  ProjectRecord& project = session_->ProjectState().current;
  project.name = "demo";
  project.ProjectPath = dir_.string();
  project.files.Add(shapes_);
  project.files.Add(main_);

  F8On(main_, 8, "SIX", -2);
  ASSERT_TRUE(fs::exists(dir_ / "main.xrf"));
  ChildId shown = mdi_.Active();
  EXPECT_EQ(mdi_.Title(shown), "SIX - " + ToLower(shapes_));
  View& window = *GetEditor().ViewOf(shown);
  EXPECT_EQ(window.doc->Lines(), (std::vector<std::string>{"#define SIX \\", "  6"}));
  // Just large enough: 13 columns and 2 lines of text, with room for the frame.
  EXPECT_EQ(mdi_.ChildRect(shown).Width(), (13 + 3) * window.metrics.charWidth);
  EXPECT_EQ(mdi_.ChildRect(shown).Height(), (2 + 3) * window.metrics.lineHeight);
  EXPECT_TRUE(GetEditor().undo.Empty());  // showing moved nothing
  std::size_t windows = mdi_.Children().size();
  F8On(main_, 8, "SIX", -2);
  EXPECT_EQ(mdi_.Children().size(), windows);  // the window of that name again

  // A local of a structure the header defines is shown with the structure; its member is gone to.
  F8On(main_, 20, "corner");
  EXPECT_EQ(mdi_.Title(mdi_.Active()), "Local corner corner_x( )");
  EXPECT_EQ(Active().doc->Lines(),
            (std::vector<std::string>{"  struct point corner;", "struct point {", "  int x, y;", "};"}));
  F8On(main_, 20, "x");
  EXPECT_EQ(ActiveName(), "shapes.h");
  EXPECT_EQ(CaretLine(), 8);

  F8On(main_, 5, "area");
  EXPECT_EQ(ActiveName(), "shapes.h");
  EXPECT_EQ(CaretLine(), 3);
}

TEST_F(Definition, IncludeLineOpensTheFile) {
  F8On(main_, 1, "include");
  EXPECT_EQ(ActiveName(), "shapes.h");
}

TEST_F(Definition, OwnDefinitionLineReportsNotFound) {
  F8On(main_, 13, "lonely");
  EXPECT_EQ(host_.Messages(), (std::vector<std::string>{"'lonely': not found"}));
  EXPECT_EQ(ActiveName(), "main.c");
  EXPECT_TRUE(GetEditor().undo.Empty());
}

TEST_F(Definition, FailuresSayWhyInTheStatusLineAndDropTheUndoRecord) {
  struct Case {
    int line;
    const char* at;
    const char* status;
  };
  const Case cases[] = {
      {11, "unknown", "Can't find the definition of 'unknown'"},
      {15, "9abc", "'9abc' is not an identifier"},
      {4, "{", "Place the cursor at the symbol you want to search"},
      {15, "sizeof", "Can't find the definition of 'sizeof'"},  // a keyword before "(" is no call
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    F8On(main_, c.line, c.at);
    EXPECT_EQ(host_.status, c.status);  // and the refresh after the command leaves it there
    EXPECT_TRUE(GetEditor().undo.Empty());
    EXPECT_EQ(CaretLine(), c.line);
  }
}

TEST_F(Definition, ShowIfdefsGreysExcludedLinesAndWholeContinuedMacros) {
  std::string path = Write("cond.c",
                           "int a;\n"
                           "#if 0\n"
                           "#define LONG(x) \\\n"
                           "  do { x; } \\\n"
                           "  while (0)\n"
                           "int b;\n"
                           "#endif\n"
                           "int c;\n");
  session_->App().OpenDocument(path);
  Document& doc = *Active().doc;
  doc.First()->flags |= kLineInactive;  // left from an earlier run: cleared
  session_->Command(1147);
  std::vector<int> grey;
  int number = 1;
  for (LineRecord* line = doc.First(); line != doc.Head(); line = line->next, ++number)
    if (line->flags & kLineInactive) grey.push_back(number);
  EXPECT_EQ(grey, (std::vector<int>{3, 4, 5, 6}));
  for (const auto& entry : fs::directory_iterator(dir_))  // neither the copy nor the listing is left
    EXPECT_NE(entry.path().filename().string().rfind("mirelmp", 0), 0u) << entry.path();

  std::string notes = Write("Notes.txt", "int x;\n");
  session_->App().OpenDocument(notes);
  session_->Command(1147);
  EXPECT_EQ(host_.Messages().back(), ToLower(notes) + ": not a C file");
  F8On(notes, 1, "x");  // and no definitions outside C
  EXPECT_EQ(host_.status, "Can't find the definition of 'x'");
}

}  // namespace
}  // namespace mirel
