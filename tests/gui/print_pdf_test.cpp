// File > Print in the real frame, with no printer on the system: the user names a PDF file and
// the PDF holds the document.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "gui/form_dialog.h"
#include "command_output.h"
#include "gui_test_app.h"
#include "ide_run.h"

namespace mirel {
namespace {

TEST(PrintCommand, WritesThePdfTheUserNames) {
  TestApp();
  // With a default printer the command would print rather than ask for a PDF file, so the test is
  // skipped.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a real printer would print";
  IdeRun run("print");
  std::string text = "int main(void)\n{\n";
  // Seventy puts lines plus the function's frame make the file long enough to need two pages.
  for (int i = 1; i <= 70; ++i) text += "\tputs(\"line " + std::to_string(i) + "\");\n";
  text += "\treturn 0;\n}\n";
  IdeFrame& ide = run.Start(run.File("hello.c", text));
  const std::string pdf = run.Path("hello.pdf");

  std::vector<std::string> seen;
  // Each new modal dialog is seen once. The print form is answered with &Print, and the file
  // dialog is given the PDF path and accepted.
  DialogAnswerer answerer([&](QWidget* dialog) {
    seen.push_back(dialog->windowTitle().toStdString());
    if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
      files->selectFile(QString::fromStdString(pdf));
      static_cast<QDialog*>(files)->accept();
    } else if (qobject_cast<FormDialog*>(dialog)) {
      for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "&Print") button->click();
    }
  });
  ide.Command(1105);
  // Command returns only after both dialogs have been answered, so their titles are already in
  // seen, in order.
  EXPECT_EQ(seen, (std::vector<std::string>{"Print a file", "Print to PDF file"}));

  const std::string printed = CommandOutput("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(printed.find("int main(void)"), std::string::npos);
  EXPECT_NE(printed.find("puts(\"line 70\");"), std::string::npos);
  // The page header holds the document's full path.
  EXPECT_NE(printed.find(run.Path("hello.c")), std::string::npos);  // the page header
  EXPECT_NE(printed.find("Page 2"), std::string::npos);
  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  const std::size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  // "Pages:" is six characters long, so the count is read right after it.
  EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2);
}

}  // namespace
}  // namespace mirel
