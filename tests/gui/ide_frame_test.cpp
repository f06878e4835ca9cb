/*
 * Runs the real IDE frame against a private registry and runtime directory. An editor window is
 * driven with keystrokes, and both the document and the bytes saved to disk are checked. ReadBytes
 * reads in binary mode, so line ends are compared exactly as written.
 */
#include "gui/ide_frame.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gui/editor_window.h"
#include "gui/output_window.h"
#include "gui_test_app.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The real frame on a private registry and runtime directory: open a file, type, undo, save.
TEST(IdeFrame, OpensTypesUndoesAndSavesAFile) {
  TestApp();
  // The process id in the name keeps directories of concurrent runs apart.
  fs::path dir = fs::temp_directory_path() / ("ide-" + std::to_string(::getpid()));
  fs::create_directories(dir / "run");
  fs::permissions(dir / "run", fs::perms::owner_all);
  ::setenv("MIREL_REGISTRY", (dir / "registry").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
  std::ofstream(dir / "prog.c", std::ios::binary) << "int main(void)\n{\n\treturn 0;   \n}\n";
  {
    IdeFrame ide(std::string(MIREL_ROOT) + "/bin/mirel");
    ASSERT_TRUE(ide.Start((dir / "prog.c").string()));
    auto* editor = ide.Frame().findChild<EditorWindow*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetView(), nullptr);
    QTest::keyClicks(editor, "x");
    QTest::keyClicks(editor, "yz");
    QTest::keyClick(editor, Qt::Key_Backspace, Qt::AltModifier);  // undo the z
    EXPECT_EQ(editor->GetView()->doc->Lines()[0], "xyint main(void)");
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    // Saving writes CR LF line ends and drops the blanks after "return 0;". The typed xy stays at
    // the start of the first line.
    EXPECT_EQ(ReadBytes(dir / "prog.c"), "xyint main(void)\r\n{\r\n\treturn 0;\r\n}\r\n");
    EXPECT_EQ(ide.Frame().Output()->Status(), "main 1:3");  // the function that holds the caret
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mirel
