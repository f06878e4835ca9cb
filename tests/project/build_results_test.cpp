// The diagnostics of a build in the output window, the jump to a reported line and the search
// for missing libraries through the compiler system's API map.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "editor/document_file.h"
#include "editor/edit_primitives.h"
#include "platform/scripted_host.h"
#include "project/build_results.h"
#include "project/diagnostics_goto.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// Fixture around ShowBuildResults: a LastBuild of app.exe taking 1.5 seconds with return code 2,
// its error file in a fresh temporary directory, a jump that double clicks call, and a libs-line
// callback whose result tests can set.
class BuildResultsTest : public ::testing::Test {
 protected:
  BuildResultsTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirel-build-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    ctx.editorFlags = 0;
    // timeMs 1500 and result 2 appear in the failure line as 1.5 and 2.
    build = {.errorFile = dir + "/app.err", .makeDir = dir, .exe = "app.exe", .timeMs = 1500,
             .result = 2};
    results.gotoDiagnostic = [this] { GotoDiagnostic(jump); };
    results.replaceLibsLine = [this] { return libsLinesReplaced; };
  }
  ~BuildResultsTest() override {
    marks.Clear();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    return dir + "/" + name;
  }
  void Show() { ShowBuildResults(results, build, libraries); }
  // A double click on output line i.
  void Click(int i) {
    host.outputSelected = i;
    ASSERT_TRUE(host.outputDoubleClick);
    host.outputDoubleClick();
  }
  std::string CaretText(Document& doc) {
    return std::string(doc.Editing().caret.line->Text());
  }

  ScriptedHost host;
  BlockAllocator allocator{&host};
  EditorContext ctx{host, allocator};
  DocumentList documents{allocator};
  DiagnosticMarks marks{documents};
  std::string dir;
  LastBuild build;
  std::string libraries;
  int libsLinesReplaced = 1;
  // The API map for missing libraries is looked up under compilerRoot, MIREL_ROOT here.
  BuildResultsContext results{host, marks, MIREL_ROOT, "/", false, {}, {}};
  DiagnosticJump jump{ctx, documents, marks, "/"};
};

// An empty error file is a success: one line with the program's base name and time and no
// return-code line.
TEST_F(BuildResultsTest, AnEmptyFileIsASuccessWithoutAReturnCodeLine) {
  Write("app.err", "");
  build.exe = "/out/dir/app.exe";
  Show();
  EXPECT_EQ(host.output, std::vector<std::string>{"app.exe built sucessfully. (1.5 sec)."});
  EXPECT_EQ(host.outputCommand, 1156);
}

// A relative error-file name is looked up in makeDir: missing, its name is reported; present, its
// lines are shown with the failure line after them and the last line selected.
TEST_F(BuildResultsTest, AMissingFileIsSaidAndARelativeNameIsFoundInTheMakeDirectory) {
  build.errorFile = "gone.err";
  Show();
  EXPECT_EQ(host.output, std::vector<std::string>{FormatText(432, "gone.err")});

  Write("gone.err", "make: nothing\n");
  Show();
  EXPECT_EQ(host.output, (std::vector<std::string>{"make: nothing",
                                                   FormatText(436, 1.5, 2)}));
  EXPECT_EQ(host.outputSelected, 1);
}

// Marks let the jump follow the reported line: after two lines are inserted it still finds "int c
// = ;", selects it from column 0 to 9 and posts its message to the status bar; once that line is
// deleted the jump lands on the line that took its place.
TEST_F(BuildResultsTest, TheReportedLineIsFoundAfterLinesWereInsertedAboveIt) {
  std::string source = Write("main.c", "int a;\nint b;\nint c = ;\nint d;\n");
  Document* doc = OpenDocument(ctx, documents, source);
  ASSERT_TRUE(doc);
  Write("app.err", "Error " + source + ": 3  expected expression before ';' token\n");
  Show();
  ASSERT_EQ(host.output.size(), 2u);

  // Two lines typed at the top after the build.
  doc->Editing().caret = {doc->First(), 0};
  ASSERT_TRUE(SplitLine(ctx, *doc, 2, false));
  Click(0);
  EXPECT_EQ(CaretText(*doc), "int c = ;");
  EXPECT_EQ(doc->Editing().caret.column, 0);
  EXPECT_EQ(doc->Editing().anchor.column, 9);  // the line is selected
  host.RunPosted();
  EXPECT_EQ(host.status, host.output[0]);  // the message, where the eye is

  // The reported line deleted: the jump lands where it stood.
  doc->Editing().caret = {doc->First(), 0};
  doc->FreeLine(doc->LineAt(4));
  Click(0);
  EXPECT_EQ(CaretText(*doc), "int d;");
}

// With no mark for a document opened only by the jump, the reported number 4 is used as it stands.
TEST_F(BuildResultsTest, ADocumentOpenedAfterTheBuildIsReadAtTheLineNumber) {
  std::string source = Write("late.c", "1\n2\n3\n4\n5\n");
  Write("app.err", "Warning " + source + ": 4  unused variable\n");
  Show();
  Click(0);
  Document* doc = documents.Find(source, false);
  ASSERT_TRUE(doc);
  EXPECT_EQ(CaretText(*doc), "4");
}

TEST_F(BuildResultsTest, ALongLineIsWrappedAndEveryPartJumps) {
  std::string source = Write("wide.c", "a\nb\nc\n");
  std::string line = "Error " + source + ": 2  " + std::string(60, 'm') + " (" +
                     std::string(70, 'n') + ")";
  Write("app.err", line + "\n");
  host.outputWidth = 60;
  Show();
  ASSERT_GE(host.output.size(), 4u);
  for (size_t i = 1; i + 1 < host.output.size(); ++i) EXPECT_TRUE(host.output[i].starts_with(" + "));
  for (int i = 0; i + 1 < static_cast<int>(host.output.size()); ++i) {
    Click(i);
    EXPECT_EQ(host.outputSelected, 0);
    EXPECT_EQ(CaretText(*documents.Find(source, false)), "b");
  }
}

TEST_F(BuildResultsTest, AResourceErrorJumpsToItsLine) {
  std::string script = Write("res.rc", "1\n2\n3\n4\n5\n6\nBADWORD\n8\n");
  Write("app.err", script + "(7) : error RC2104 : undefined keyword\n");
  Show();
  Click(0);
  EXPECT_EQ(CaretText(*documents.Find(script, false)), "BADWORD");
}

// Clicking make's own line or the failure line opens no document.
TEST_F(BuildResultsTest, LinesThatAreNoDiagnosticDoNothing) {
  Write("app.err", "make: *** [Makefile:9: m.obj] Error 1\n");
  Show();
  Click(0);
  Click(1);
  EXPECT_TRUE(documents.All().empty());
}

// A line over 1400 characters makes the file too big: the message names the file, and the line
// read before it is shown with the failure line.
TEST_F(BuildResultsTest, ATooBigFileIsReportedAndWhatWasReadShown) {
  Write("app.err", "first\n" + std::string(2000, 'x') + "\n");
  Show();
  EXPECT_TRUE(host.Showed(FormatText(411, build.errorFile.c_str())));
  EXPECT_EQ(host.output.front(), "first");
  EXPECT_EQ(host.output.size(), 2u);
}

// One symbol the API map knows and one it does not.
const char* kUndefined =
    "Error /src/m.c: 5  undefined reference to MessageBoxA@16\n"
    "Error /src/m.c: 6  undefined reference to no_such_symbol_at_all\n";

// The known symbol is listed with its DLL; accepting the form appends user32.lib to the libraries
// after a blank, and the output keeps only the failure line.
TEST_F(BuildResultsTest, UndefinedWin32SymbolsOfferTheirLibraries) {
  Write("app.err", kUndefined);
  libraries = "gdi32.lib";
  Form seen;
  host.forms.push_back([&](Form& f) {
    seen = f;
    return kIdOk;
  });
  Show();
  EXPECT_EQ(seen.title, "Missing libraries");
  ASSERT_EQ(seen.controls.size(), 4u);
  EXPECT_EQ(seen.controls[0].text, "Following symbols were undefined");
  EXPECT_EQ(seen.controls[1].items,
            std::vector<std::string>{"MessageBoxA@16 (MessageBoxA@16) user32.dll"});
  EXPECT_EQ(seen.controls[2].text, "Add libs");
  EXPECT_EQ(libraries, "gdi32.lib user32.lib");
  EXPECT_TRUE(host.Showed(Text(434)));
  EXPECT_EQ(host.output, std::vector<std::string>{FormatText(436, 1.5, 2)});
}

// When replaceLibsLine returns 0 the library is still added, but the message for a makefile
// without a LIBS line is shown.
TEST_F(BuildResultsTest, AMakefileWithoutLibsLineAsksForANewMakefile) {
  Write("app.err", kUndefined);
  libsLinesReplaced = 0;
  host.forms.push_back([](Form&) { return kIdOk; });
  Show();
  EXPECT_EQ(libraries, "user32.lib");
  EXPECT_TRUE(host.Showed(Text(435)));
}

// Cancelling leaves libraries empty and both reported lines shown, the unknown symbol first.
TEST_F(BuildResultsTest, RefusedLibrariesLeaveTheReportedLinesInTheList) {
  Write("app.err", kUndefined);
  Show();  // no script: the form is cancelled
  EXPECT_EQ(libraries, "");
  ASSERT_EQ(host.output.size(), 3u);
  EXPECT_EQ(host.output[0], "Error /src/m.c: 6  undefined reference to no_such_symbol_at_all");
  EXPECT_EQ(host.output[1], "Error /src/m.c: 5  undefined reference to MessageBoxA@16");
}

// With compilerRoot pointing at a directory without the API map, no form appears and all three
// lines stay.
TEST_F(BuildResultsTest, WithoutTheApiMapNothingIsOffered) {
  Write("app.err", kUndefined);
  results.compilerRoot = dir;
  Show();
  EXPECT_EQ(host.output.size(), 3u);
  for (const auto& s : host.shown) EXPECT_NE(s.kind, Shown::FormShown);
}

}  // namespace
}  // namespace mirel
