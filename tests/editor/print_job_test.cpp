// Laying out printed pages: metrics, long lines, headers and footers, pretty printing, cancel.
#include <gtest/gtest.h>

#include "editor/document_list.h"
#include "editor/print_job.h"
#include "editor_fixture.h"
#include "print_fake_printer.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using Texts = std::vector<std::string>;

// Records every progress text into the host's vector and answers Cancelled with true exactly once,
// on the call where the countdown reaches zero. With cancelAfter 2 the first two calls see 2 and 1
// and go on, and the third sees 0 and cancels. A start of -1 only moves further below zero, so
// that progress never cancels.
class ScriptedProgress : public PrintProgress {
 public:
  ScriptedProgress(std::vector<std::string>& shown, int cancelAfter)
      : shown_(shown), left_(cancelAfter) {}
  void Show(std::string_view text) override { shown_.emplace_back(text); }
  bool Cancelled() override { return left_-- == 0; }

 private:
  // A reference into the PrintHost, so the progress object must not outlive the host that opened
  // it.
  std::vector<std::string>& shown_;
  int left_;
};

// A host whose print jobs show a progress panel that cancels after a number of lines.
class PrintHost : public ScriptedHost {
 public:
  std::vector<std::string> progress;
  // The default of -1 never reaches zero in ScriptedProgress::Cancelled, so jobs run to the end
  // unless a test sets a count.
  int cancelAfter = -1;
  std::unique_ptr<PrintProgress> OpenPrintProgress() override {
    return std::make_unique<ScriptedProgress>(progress, cancelAfter);
  }
};

class PrintJobTest : public EditorTest {
 protected:
  // Builds a document from its lines, linking each new record relative to the head. When c is true
  // the document is flagged as C source, which turns on the keyword and comment styling that the
  // pretty-printing tests check.
  Document& Doc(const std::string& name, const std::vector<std::string>& lines, bool c = false) {
    Document& doc = *documents.Find(name, true);
    for (const auto& text : lines) doc.Link(NewLineRecord(allocator, text), doc.Head());
    if (c) doc.flags |= kDocCSource;
    return doc;
  }
  // Every job prints in Courier New 10 with a tab width of 4, which is why "\tb" prints as "
  // b". The result is RunPrintJob's own: the tests expect 1 when pages go out and 0 when the named
  // function is not found.
  int Print(int options, std::vector<Document*> docs, const std::string& function = "") {
    PrintRequest request{options, {"Courier New", 10}, 4, std::move(docs), function};
    return RunPrintJob(printHost, printer, request, hooks);
  }

  PrintHost printHost;
  FakePrinter printer;
  DocumentList documents{allocator};
  PrintHooks hooks{[](std::string_view w) { return w == "int" || w == "return"; },
                   [](Document&) {
                     return std::vector<PrintedFunction>{{"main", 1, 3}};
                   }};
};

// The character width and line height come from the fake printer's 10 by 20 cells. The tab column
// is a third of the line's characters in character widths: with 80 characters that is 80 / 3 = 26,
// times 10 = 260.
TEST_F(PrintJobTest, MetricsComeFromTheAlphabetText) {
  const struct {
    bool numbers, pretty;
    int chars;
  } cases[] = {{false, false, 80}, {true, false, 71}, {false, true, 80}, {true, true, 64}};
  for (const auto& c : cases) {
    const PageMetrics m = ComputePageMetrics(printer, c.numbers, c.pretty);
    EXPECT_EQ(m.lineHeight, 20);
    EXPECT_EQ(m.charWidth, 10);
    EXPECT_EQ(m.charsPerLine, c.chars);
    EXPECT_EQ(m.tabColumn, c.chars / 3 * 10);
  }
}

TEST_F(PrintJobTest, ALongLineGoesOnAsManyLinesAsItNeedsWithItsNumber) {
  Document& doc = Doc(Path("long.txt"), {std::string(200, 'a'), "\tb"});
  // Without line numbers the 200 characters are cut into pieces of 80, 80 and 40.
  ASSERT_EQ(Print(printopt::CurrentFile, {&doc}), 1);
  EXPECT_EQ(printer.Texts(0), (Texts{std::string(80, 'a'), std::string(80, 'a'),
                                     std::string(40, 'a'), "    b"}));

  printer.pages.clear();
  // With line numbers, pieces after the first carry "[   1]" in place of "[  1] ", and the text
  // pieces are 71, 71 and 58 characters, which adds up to 200.
  Print(printopt::CurrentFile | printopt::LineNumbers, {&doc});
  EXPECT_EQ(printer.Texts(0), (Texts{"[  1] " + std::string(71, 'a'), "[   1]" + std::string(71, 'a'),
                                     "[   1]" + std::string(58, 'a'), "[  2]     b"}));

  // A narrow page still cuts no shorter than 40 characters.
  printer.pages.clear();
  // At this width the fake printer would give fewer than 40 characters a line. The 40-character
  // floor therefore cuts the 200 a's into five pieces, and the "\tb" line makes a sixth text.
  printer.width = 200;
  Print(printopt::CurrentFile, {&doc});
  EXPECT_EQ(printer.Texts(0).size(), 6u);
  EXPECT_EQ(printer.Texts(0)[0].size(), 40u);
}

TEST_F(PrintJobTest, WithoutHeaderAndFooterPagesCarryOnlyText) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) lines.push_back("line " + std::to_string(i));
  Document& doc = Doc(Path("plain.txt"), lines);
  // Each line is 20 high, so the 25 lines fill pages of 10, 10 and 5, at y = 0, 20, ... 180 on
  // each page.
  printer.height = 200;  // ten lines a page
  ASSERT_EQ(Print(printopt::CurrentFile, {&doc}), 1);
  ASSERT_EQ(printer.pages.size(), 3u);
  EXPECT_EQ(printer.pages[0].front(), (PrintedRun{0, 0, "line 1", kPlain}));
  EXPECT_EQ(printer.pages[0].back(), (PrintedRun{0, 180, "line 10", kPlain}));
  EXPECT_EQ(printer.Texts(2), (Texts{"line 21", "line 22", "line 23", "line 24", "line 25"}));
  EXPECT_EQ(printer.title, doc.name);
  EXPECT_TRUE(printer.ended);
  EXPECT_EQ(printer.font, (PrinterFont{"Courier New", 10}));
  // The progress panel gets one text for each page, built from message 4106 with the document name
  // and the page number.
  EXPECT_EQ(printHost.progress, (Texts{FormatText(4106, doc.name.c_str(), 1),
                                       FormatText(4106, doc.name.c_str(), 2),
                                       FormatText(4106, doc.name.c_str(), 3)}));
}

TEST_F(PrintJobTest, HeadersAndFootersFrameEveryPage) {
  Document& doc = Doc(Path("hf.txt"), {"1", "2", "3", "4", "5", "6"});
  // Ten rows fit on the page. The header uses rows 0 to 2 and text starts at row 3 (y 60), and the
  // footer sits on row 9 (y 180).
  printer.height = 200;  // three header lines, three footer lines: four lines of text
  ASSERT_EQ(Print(printopt::CurrentFile | printopt::Header | printopt::HeaderPageNumber |
                      printopt::Footer,
                  {&doc}),
            1);
  ASSERT_EQ(printer.pages.size(), 2u);
  const std::string page1 = FormatText(4207, 1);  // "Page 1 " with its blank
  // The header's page number is right-aligned: "Page 1 " is 7 characters, 70 units wide, so it
  // starts at 891 - 70. In the footer the same text is centred at (891 - 70) / 2.
  EXPECT_EQ(printer.pages[0], (std::vector<PrintedRun>{
                                  {0, 0, doc.name, kPlain},
                                  {891 - 70, 0, page1, kPlain},
                                  {0, 60, "1", kPlain},
                                  {0, 80, "2", kPlain},
                                  {0, 100, "3", kPlain},
                                  {0, 120, "4", kPlain},
                                  {0, 180, doc.name, kPlain},
                                  {(891 - 70) / 2, 180, page1, kPlain},
                              }));
  EXPECT_EQ(printer.Texts(1), (Texts{doc.name, FormatText(4207, 2), "5", "6", doc.name,
                                     FormatText(4207, 2)}));
}

TEST_F(PrintJobTest, CSourcesArePrettyPrinted) {
  Document& doc = Doc(Path("p.c"), {"int f(void) /* a", "\tcomment */ { return 1;\t/*x*/ }",
                                    "char *s = \"int /*\";"},
                      true);
  ASSERT_EQ(Print(printopt::CurrentFile, {&doc}), 1);
  EXPECT_EQ(printer.pages[0], (std::vector<PrintedRun>{
                                  {0, 0, "int", kBold},
                                  {30, 0, " f(void) ", kPlain},
                                  {120, 0, "/* a", kItalic},
                                  {10, 20, "comment */", kItalic},
                                  {110, 20, " { ", kPlain},
                                  {140, 20, "return", kBold},
                                  {200, 20, " 1;    ", kPlain},
                                  {270, 20, "/*x*/", kItalic},
                                  {320, 20, " }", kPlain},
                                  {0, 40, "char *s = \"int /*\";", kPlain},
                              }));
}

TEST_F(PrintJobTest, TabMarksMoveOneCharacterFirstThenToTheTabColumn) {
  // Tabs survive inside comments; the tab column of an 80-character page is 260.
  Document& doc = Doc(Path("t.c"), {"/*\ta\tb\tc*/", "/*" + std::string(30, 'x') + "\t\td*/"}, true);
  Print(printopt::CurrentFile, {&doc});
  EXPECT_EQ(printer.pages[0], (std::vector<PrintedRun>{
                                  {0, 0, "/*", kItalic},
                                  {30, 0, "a", kItalic},
                                  {260, 0, "b", kItalic},
                                  {280, 0, "c*/", kItalic},
                                  {0, 20, "/*" + std::string(30, 'x'), kItalic},
                                  {340, 20, "d*/", kItalic},  // one character, then on again
                              }));
}

TEST_F(PrintJobTest, AFunctionPrintsItsLinesWithTheirNumbers) {
  Document& doc = Doc(Path("f.txt"), {"x", "int main()", "{", "}", "y"});
  ASSERT_EQ(Print(printopt::Function | printopt::LineNumbers, {&doc}, "main"), 1);
  EXPECT_EQ(printer.Texts(0), (Texts{"[   2] ", "int", " main()", "[   3] ", "{", "[   4] ", "}"}));

  printer.pages.clear();
  // An unknown function name gives 0, an internal-error message and no page at all.
  EXPECT_EQ(Print(printopt::Function, {&doc}, "gone"), 0);
  EXPECT_EQ(printHost.Messages(), (Texts{"InternalError 12000"}));
  EXPECT_TRUE(printer.pages.empty());
}

TEST_F(PrintJobTest, AllFilesStopAtTheInternalBuffer) {
  Document& a = Doc(Path("a.txt"), {"a"});
  Document& b = Doc(Path("b.txt"), {"b"});
  // The document after the internal buffer, "zzz", never reaches the list of all files, and the
  // buffer itself is left out as well.
  Doc(kInternalBufferName, {"scratch"}).flags |= kDocInternalBuffer;
  Doc("zzz", {"after the buffer"});
  EXPECT_EQ(DocumentsToPrint(documents, &b, printopt::CurrentFile), std::vector<Document*>{&b});
  const std::vector<Document*> all = DocumentsToPrint(documents, &b, printopt::AllFiles);
  EXPECT_EQ(all, (std::vector<Document*>{&a, &b}));
  Print(printopt::AllFiles, all);
  ASSERT_EQ(printer.pages.size(), 2u);  // every document starts a page
  EXPECT_EQ(printer.Texts(0), Texts{"a"});
  EXPECT_EQ(printer.Texts(1), Texts{"b"});
}

TEST_F(PrintJobTest, CancelStopsAfterTheCurrentLineAndEndsTheJob) {
  Document& doc = Doc(Path("c.txt"), {"1", "2", "3", "4"});
  printHost.cancelAfter = 2;
  EXPECT_EQ(Print(printopt::CurrentFile | printopt::Footer, {&doc}), 1);
  EXPECT_EQ(printer.Texts(0), (Texts{"1", "2", doc.name, FormatText(4207, 1)}));
  EXPECT_TRUE(printer.ended);
}

}  // namespace
}  // namespace mirel
