// The print command: the printer check, the "Print a file" form and the options it stores.
#include <gtest/gtest.h>

#include "editor/document_list.h"
#include "editor/print_command.h"
#include "editor_fixture.h"
#include "print_fake_printer.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using namespace printform;

// The printer a job gets, over the one the test keeps looking at.
class PrinterView : public Printer {
 public:
  // Forwards every call to the FakePrinter, so pages printed through a job's printer stay readable
  // on the host after the job is finished.
  explicit PrinterView(FakePrinter& p) : p_(p) {}
  int PageWidth() override { return p_.PageWidth(); }
  int PageHeight() override { return p_.PageHeight(); }
  void SetFont(const PrinterFont& font) override { p_.SetFont(font); }
  TextExtent Measure(std::string_view text, TextStyle style) override {
    return p_.Measure(text, style);
  }
  bool BeginDocument(std::string_view title) override { return p_.BeginDocument(title); }
  void StartPage() override { p_.StartPage(); }
  void Text(int x, int y, std::string_view text, TextStyle style) override {
    p_.Text(x, y, text, style);
  }
  bool EndDocument() override { return p_.EndDocument(); }

 private:
  FakePrinter& p_;
};

class PrinterHost : public ScriptedHost {
 public:
  bool hasPrinter = true;
  FakePrinter fake;
  // The test reads pages through printer, which points at fake.
  FakePrinter* printer = &fake;
  std::optional<PrinterFont> font;
  std::unique_ptr<Printer> OpenPrinter() override {
    // With hasPrinter false, no printer is opened, and the command reports that no printers are
    // defined.
    return hasPrinter ? std::make_unique<PrinterView>(fake) : nullptr;
  }
  // Returns the scripted font. An empty optional stands for no font chosen.
  std::optional<PrinterFont> ChooseFont(const PrinterFont&) override { return font; }
};

class PrintCommandTest : public EditorTest {
 protected:
  PrintCommandTest() {
    doc = documents.Find(Path("a.txt"), true);
    // The document gets one line, "text", so a plain print has one known line.
    doc->Link(NewLineRecord(allocator, "text"), doc->Head());
  }
  int Run(std::intptr_t argument = 0) {
    // An argument of 0 opens the form. -1 skips the form and prints with the stored options.
    return PrintCommand(printHost, settings, documents, doc, argument, hooks);
  }

  PrinterHost printHost;
  Settings settings;
  DocumentList documents{allocator};
  Document* doc = nullptr;
  std::vector<PrintedFunction> functions;
  // The second hook returns the test's functions vector for whatever document is printed.
  PrintHooks hooks{nullptr, [this](Document&) { return functions; }};
};

TEST_F(PrintCommandTest, WithoutAPrinterNothingOpens) {
  printHost.hasPrinter = false;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(printHost.Messages(), std::vector<std::string>{"No printers defined"});
}

TEST_F(PrintCommandTest, TheFormShowsAndStoresTheOptions) {
  settings.print = 0x200 | 0x800 | printopt::Header | printopt::HeaderPageNumber;
  printHost.forms.push_back([](Form& form) {
    EXPECT_EQ(form.title, "Print a file");
    EXPECT_TRUE(form.Checked(CurrentFile));  // every opening starts from the current file
    EXPECT_FALSE(form.Checked(AllFiles));
    EXPECT_TRUE(form.Checked(Header));
    EXPECT_FALSE(form.Find(Function)->enabled);
    form.Find(Header)->checked = false;
    form.Find(LineNumbers)->checked = true;
    return kIdOk;
  });
  EXPECT_EQ(Run(), 1);
  // After OK, Header is cleared and LineNumbers is set. The other options become exactly
  // CurrentFile, DialogOpened and HeaderPageNumber, and the two unnamed bits are gone.
  EXPECT_EQ(settings.print, printopt::CurrentFile | printopt::DialogOpened |
                                printopt::HeaderPageNumber | printopt::LineNumbers);
  ASSERT_NE(printHost.printer, nullptr);
  // Line numbers are printed as a bracketed, right-aligned number before the text.
  EXPECT_EQ(printHost.printer->Texts(0), std::vector<std::string>{"[  1] text"});
}

TEST_F(PrintCommandTest, CancelPrintsNothingAndMinusOneSkipsTheForm) {
  // No form is scripted here, so the form counts as cancelled: 0 is returned and no page is
  // printed.
  EXPECT_EQ(Run(), 0);  // no script: the form is cancelled
  EXPECT_TRUE(printHost.printer->pages.empty());
  settings.print = printopt::CurrentFile;
  EXPECT_EQ(Run(-1), 1);
  EXPECT_EQ(printHost.printer->Texts(0), std::vector<std::string>{"text"});
}

TEST_F(PrintCommandTest, FontsAndFunctionsAreChosenInsideTheForm) {
  printHost.font = PrinterFont{"Mono", 9};
  printHost.forms.push_back([](Form& form) {
    form.Press(Fonts);
    form.Press(ChooseFunction);  // no functions yet: only the status line says so
    EXPECT_FALSE(form.Checked(Function));
    return kIdCancel;
  });
  Run();
  EXPECT_EQ(settings.printerFontName, "Mono");
  EXPECT_EQ(settings.printerFontSize, 9);
  // Pressing Fonts stores the chosen name and size even though the form is cancelled.
  // ChooseFunction with no functions only sets status text 4013.
  EXPECT_EQ(printHost.status, Text(4013));

  doc->Link(NewLineRecord(allocator, "more"), doc->Head());
  // Two functions are offered, one for each line of the document.
  functions = {{"first", 0, 0}, {"second", 1, 1}};
  printHost.forms.push_back([](Form& form) {
    form.Press(ChooseFunction);
    EXPECT_TRUE(form.Checked(Function));
    EXPECT_FALSE(form.Checked(CurrentFile));
    return kIdOk;
  });
  // The function list opens as a second form and takes the next scripted handler. Choosing index 1
  // limits printing to the function "second", whose line is "more".
  printHost.forms.push_back([](Form& list) {
    EXPECT_EQ(list.Find(FunctionList)->items, (std::vector<std::string>{"first", "second"}));
    list.Find(FunctionList)->selected = 1;
    return kIdOk;
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(settings.print & printopt::Function);
  // The default options (1053) frame the page with header and footer.
  EXPECT_EQ(printHost.printer->Texts(0),
            (std::vector<std::string>{doc->name, "Page 1 ", "more", doc->name, "Page 1 "}));
}

}  // namespace
}  // namespace mirel
