// The frame with a coloured C file, compared pixel for pixel with a picture taken earlier.
// When the look changes on purpose, take the picture again:
//   MIREL_REGENERATE_GOLDEN=1 build/tests/gui_tests --gtest_filter='GoldenFrame.*'
// and look at tests/fixtures/gui/frame-hello.png before committing it.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QStyleFactory>
#include <cstdlib>

#include "gui/editor_window.h"
#include "gui_test_app.h"
#include "ide_run.h"

namespace mirel {
namespace {

const char kGolden[] = MIREL_FIXTURES "/gui/frame-hello.png";

const char kHello[] =
    "#include <stdio.h>\n"
    "\n"
    "/* Greets the world. */\n"
    "int main(void)\n"
    "{\n"
    "\tint i;\n"
    "\tfor (i = 0; i < 3; i++)\n"
    "\t\tprintf(\"hello, world %d\\n\", i);  // three times\n"
    "\treturn 0;\n"
    "}\n";

TEST(GoldenFrame, TheFrameWithAColouredCFileLooksAsBefore) {
  TestApp();
  // The picture holds only for the fonts it was taken with.
  if (!QFontDatabase::hasFamily("DejaVu Sans") || !QFontDatabase::hasFamily("DejaVu Sans Mono"))
    GTEST_SKIP() << "the DejaVu fonts are not installed";
  const QFont oldFont = QApplication::font();
  const int oldFlash = QApplication::cursorFlashTime();
  QApplication::setFont(QFont("DejaVu Sans", 9));
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setCursorFlashTime(0);  // a caret that does not blink

  IdeRun run("golden");
  IdeFrame& ide = run.Start(run.File("hello.c", kHello));
  ide.Command(1118);  // the files bar
  ide.Frame().resize(760, 520);
  QApplication::processEvents();
  auto* editor = ide.Frame().findChild<EditorWindow*>();
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  QApplication::processEvents();
  const QImage shot = ide.Frame().grab().toImage().convertToFormat(QImage::Format_RGB32);
  QApplication::setFont(oldFont);
  QApplication::setCursorFlashTime(oldFlash);

  if (std::getenv("MIREL_REGENERATE_GOLDEN")) {
    ASSERT_TRUE(shot.save(kGolden));
    GTEST_SKIP() << "wrote " << kGolden;
  }
  const QImage golden = QImage(kGolden).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(golden.isNull()) << kGolden;
  ASSERT_EQ(shot.size(), golden.size());
  int differing = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) differing += shot.pixel(x, y) != golden.pixel(x, y);
  const std::string actual = (std::filesystem::temp_directory_path() / "frame-hello-actual.png").string();
  if (differing) shot.save(QString::fromStdString(actual));
  EXPECT_EQ(differing, 0) << "pixels differ; this run's picture: " << actual;
}

}  // namespace
}  // namespace mirel
