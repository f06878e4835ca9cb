// Print jobs on the Qt printer, checked on the PDF they write.
#include "gui/qt_printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QTemporaryDir>
#include <cstdio>
#include <regex>

#include "editor/document_list.h"
#include "editor/print_job.h"
#include "command_output.h"
#include "gui_test_app.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// Counts non-overlapping matches by walking a regex iterator from the first match to the end. The
// result is 0 when nothing matches.
int Occurrences(const std::string& text, const std::regex& pattern) {
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern),
                                        std::sregex_iterator()));
}

// Each test gets its own temporary directory, PDF path, scripted host, allocator and document
// list. dir is declared before pdf, so pdf is built from an existing directory.
class QtPrinterTest : public ::testing::Test {
 protected:
  QtPrinterTest() { TestApp(); }

  Document& Doc(const std::string& name, const std::vector<std::string>& lines) {
    Document& doc = *documents.Find(name, true);
    for (const auto& text : lines) doc.Link(NewLineRecord(allocator, text), doc.Head());
    return doc;
  }
  // Prints into the PDF file and gives its text, pages separated by form feeds.
  std::string PrintToPdf(int options, std::vector<Document*> docs) {
    // The name callback always returns the fixture's path, so the job writes there without asking.
    std::unique_ptr<QtPrinter> printer = QtPrinter::ForPdf([this] { return std::optional(pdf); });
    PrintRequest request{options, {"Courier New", 10}, 4, std::move(docs), ""};
    PrintHooks hooks{[](std::string_view w) { return w == "int" || w == "return"; }, nullptr};
    // One job is expected to run for each request.
    EXPECT_EQ(RunPrintJob(host, *printer, request, hooks), 1);
    std::system(("cp '" + pdf + "' /tmp/autosave_last.pdf").c_str());
    return CommandOutput("pdftotext -layout '" + pdf + "' -");
  }
  int Pages() {
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    const std::size_t at = info.find("Pages:");
    // The result is -1 when pdfinfo prints no "Pages:" line.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }

  QTemporaryDir dir;
  std::string pdf = dir.filePath("out.pdf").toStdString();
  ScriptedHost host;
  BlockAllocator allocator{&host};
  DocumentList documents{allocator};
};

TEST_F(QtPrinterTest, LongLinesWrapAndEveryPageHasItsFooter) {
  std::vector<std::string> lines{std::string(200, 'w')};
  for (int i = 2; i <= 150; ++i) lines.push_back("line " + std::to_string(i));
  Document& doc = Doc("/src/notes.txt", lines);
  const std::string text = PrintToPdf(printopt::CurrentFile | printopt::LineNumbers |
                                          printopt::Header | printopt::HeaderPageNumber |
                                          printopt::Footer,
                                      {&doc});
  const int pages = Pages();
  ASSERT_GT(pages, 1);
  // pdftotext ends each page with a form feed, so there is one per page.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), pages);
  // pdftotext gives runs of blanks only roughly.
  for (int page = 1; page <= pages; ++page)
    EXPECT_EQ(Occurrences(text, std::regex("Page " + std::to_string(page) + "\\b")), 2) << page;
  // The path likewise appears in the header and footer of every page.
  EXPECT_EQ(Occurrences(text, std::regex("/src/notes.txt")), 2 * pages);
  EXPECT_EQ(Occurrences(text, std::regex("\\[ +1\\] w")), 1);
  // "[ 1] w" appears once and "[ 1]w" twice, so the 200-character line prints on three lines, each
  // keeping the number.
  EXPECT_EQ(Occurrences(text, std::regex("\\[ +1\\]w")), 2);  // continuations keep the number
  // The last line keeps its own number, 150, filling the three-digit field.
  EXPECT_EQ(Occurrences(text, std::regex("\\[150\\] line 150")), 1);
  // Every w comes out, on however many printed lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), 'w'), 200);
}

TEST_F(QtPrinterTest, PrettyPrintingUsesBoldAndItalicFonts) {
  Document& doc = Doc("/src/p.c", {"int main(void) /* entry */", "{", "\treturn 0;", "}"});
  // Flagging the document as C source turns on pretty printing. The hooks treat int and return as
  // keywords.
  doc.flags |= kDocCSource;
  const std::string text = PrintToPdf(printopt::CurrentFile, {&doc});
  EXPECT_EQ(Pages(), 1);
  EXPECT_NE(text.find("int main(void) /* entry */"), std::string::npos);
  EXPECT_NE(text.find("return 0;"), std::string::npos);
  // pdffonts lists the embedded faces, so bold and italic or oblique faces must both be there.
  const std::string fonts = CommandOutput("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
  EXPECT_TRUE(fonts.find("Oblique") != std::string::npos ||
              fonts.find("Italic") != std::string::npos)
      << fonts;
}

TEST_F(QtPrinterTest, NoFileNameMeansNoJob) {
  Document& doc = Doc("/src/a.txt", {"a"});
  // The callback gives no file name, and RunPrintJob then reports no job.
  std::unique_ptr<QtPrinter> printer = QtPrinter::ForPdf([] { return std::nullopt; });
  PrintRequest request{printopt::CurrentFile, {"Courier New", 10}, 4, {&doc}, ""};
  EXPECT_EQ(RunPrintJob(host, *printer, request, {}), 0);
}

}  // namespace
}  // namespace mirel
