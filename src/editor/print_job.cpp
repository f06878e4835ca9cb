// Laying out documents on printed pages.
#include "editor/print_job.h"

#include <algorithm>
#include <memory>

#include "editor/print_marks.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

constexpr unsigned kMetricsText = 3983, kPrintingPage = 4106, kPageNumber = 4207;
constexpr int kFunctionNotFound = 12000;
// The fewest characters a printed line holds, whatever the page metrics say.
constexpr int kShortestCut = 40;

// Tab stops count from the start of the expanded text: with tab size 4, "ab\tc" becomes "ab" plus
// two spaces, then "c" at column 4.
std::string ExpandTabs(std::string_view text, int tabsize) {
  std::string out;
  for (char c : text) {
    if (c == '\t')
      out.append(static_cast<std::size_t>(tabsize - static_cast<int>(out.size()) % tabsize), ' ');
    else
      out += c;
  }
  return out;
}

// Places lines on pages: the header at the top of each page, the footer at its bottom, the
// progress panel told of each new page, and the Cancel button looked at before each line.
class PageWriter {
 public:
  PageWriter(Printer& printer, PrintProgress* progress, const PageMetrics& m, int options)
      : printer_(printer), progress_(progress), m_(m), options_(options) {}

  // Each file starts page numbering at 1 on a new page.
  void BeginFile(const std::string& name) {
    name_ = name;
    page_ = 0;
    NewPage();
  }
  // The last page of a file gets its footer here; new pages are started only by BeginFile and
  // NextLine.
  void EndFile() { Footer(); }

  // false once the user cancelled.
  bool NextLine() {
    if (progress_ && progress_->Cancelled()) return false;
    const int bottom = m_.pageHeight - ((options_ & printopt::Footer) ? 3 * m_.lineHeight : 0);
    // A page that cannot hold even one line still gets one, so that printing ends.
    if (y_ + m_.lineHeight > bottom && y_ > top_) {
      Footer();
      NewPage();
    }
    return true;
  }
  // Writes one piece at x of the current line; the x after it.
  int Piece(int x, std::string_view text, TextStyle style) {
    // An empty piece sends nothing and leaves x as it is.
    if (text.empty()) return x;
    printer_.Text(x, y_, text, style);
    return x + printer_.Measure(text, style).width;
  }
  void EndLine() { y_ += m_.lineHeight; }

 private:
  void NewPage() {
    ++page_;
    if (progress_) progress_->Show(FormatText(kPrintingPage, name_.c_str(), page_));
    printer_.StartPage();
    y_ = 0;
    if (options_ & printopt::Header) {
      printer_.Text(0, 0, name_, kPlain);
      // The page number is right-aligned in the header, while the footer centres it.
      if (options_ & printopt::HeaderPageNumber) {
        const std::string number = FormatText(kPageNumber, page_);
        printer_.Text(m_.pageWidth - printer_.Measure(number, kPlain).width, 0, number,
                      kPlain);
      }
      y_ = 3 * m_.lineHeight;  // the header line and two blank ones
    }
    // Where text starts on this page; NextLine compares y with it so that a page's first line is
    // always written.
    top_ = y_;
  }
  void Footer() {
    if (!(options_ & printopt::Footer)) return;
    // The footer sits on the page's last line height.
    const int y = m_.pageHeight - m_.lineHeight;
    printer_.Text(0, y, name_, kPlain);
    const std::string number = FormatText(kPageNumber, page_);
    printer_.Text((m_.pageWidth - printer_.Measure(number, kPlain).width) / 2, y, number,
                  kPlain);
  }

  Printer& printer_;
  PrintProgress* progress_;
  const PageMetrics& m_;
  int options_;
  std::string name_;
  int page_ = 0;
  int y_ = 0;
  int top_ = 0;
};

// Lines wider than the page go on as many printed lines as they need, each cut no shorter than
// 40 characters; continuations keep the line's number.
bool PrintPlain(PageWriter& out, Document& doc, const PageMetrics& m, int options, int tabsize) {
  const bool numbers = options & printopt::LineNumbers;
  // The cut width is charsPerLine but never below 40, measured on the text after tab expansion.
  const std::size_t width = static_cast<std::size_t>(std::max(m.charsPerLine, kShortestCut));
  int number = 0;
  for (LineRecord* line = doc.First(); line != doc.Head(); line = line->next) {
    ++number;
    const std::string text = ExpandTabs(line->Text(), tabsize);
    std::size_t at = 0;
    // A do-while loop, so an empty line still takes one printed line.
    do {
      if (!out.NextLine()) return false;
      const std::string piece = text.substr(at, width);
      std::string printed = piece;
      // The first piece shows "[  7] " and continuations "[   7]"; both are six characters wide,
      // so the text lines up.
      if (numbers)
        printed = at == 0 ? Format("[%3d] %s", number, piece.c_str())
                          : Format("[%4d]%s", number, piece.c_str());
      out.Piece(0, printed, kPlain);
      out.EndLine();
      at += width;
    } while (at < text.size());
  }
  return true;
}

// One marked line: the marks switch fonts, tab marks move by one character the first time and
// afterwards to the tab column (or one character on, once past it).
void PrintMarkedLine(PageWriter& out, const PageMetrics& m, std::string_view marked, int x) {
  // Ordinary characters gather in a piece that is written in the style current when a mark
  // arrives; flushing before every mark keeps the styles apart.
  TextStyle style = kPlain;
  bool firstTab = true;
  std::string piece;
  auto flush = [&] {
    x = out.Piece(x, piece, style);
    piece.clear();
  };
  for (char c : marked) {
    switch (c) {
      case kMarkCommentStart: flush(); style = kItalic; break;
      case kMarkKeywordStart: flush(); style = kBold; break;
      case kMarkCommentEnd:
      case kMarkKeywordEnd: flush(); style = kPlain; break;
      case kMarkTab:
        flush();
        // With charWidth 10 and tabColumn 200, the first tab at x 50 goes to 60, a later tab at x
        // 80 jumps to 200, and one at x 230 goes to 240.
        x = (firstTab || x >= m.tabColumn) ? x + m.charWidth : m.tabColumn;
        firstTab = false;
        break;
      default: piece += c;
    }
  }
  flush();
}

bool PrintPretty(PageWriter& out, Document& doc, const PageMetrics& m, int options, int tabsize,
                 const PrintedFunction& range, const PrintHooks& hooks) {
  const std::vector<std::string> all = doc.Lines();
  // The range is inclusive and 0-based: first is clamped to [0, size] and last to [first-1,
  // size-1], so a range past the end gives an empty slice rather than iterators out of bounds.
  const int first = std::clamp(range.first, 0, static_cast<int>(all.size()));
  const int last = std::clamp(range.last, first - 1, static_cast<int>(all.size()) - 1);
  const std::vector<std::string> lines(all.begin() + first, all.begin() + last + 1);
  // Only the slice is marked, so marking sees the function's lines alone.
  const std::vector<std::string> marked = MarkCText(lines, tabsize, hooks.isKeyword);
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (!out.NextLine()) return false;
    int x = 0;
    if (options & printopt::LineNumbers)
      x = out.Piece(0, Format("[%4d] ", first + static_cast<int>(i) + 1), kPlain);
    PrintMarkedLine(out, m, marked[i], x);
    out.EndLine();
  }
  return true;
}

}  // namespace

PageMetrics ComputePageMetrics(Printer& printer, bool lineNumbers, bool pretty) {
  PageMetrics m;
  const TextExtent extent = printer.Measure(Text(kMetricsText), kPlain);
  // The line height is at least 1, so y always advances.
  m.lineHeight = std::max(extent.height, 1);
  // One catalogue text is measured, and its width divided by 52 is taken as the character width.
  m.charWidth = extent.width / 52;
  m.pageWidth = printer.PageWidth();
  m.pageHeight = printer.PageHeight();
  // For example, a page 4800 wide with characters 39 wide gives 4800/40 - 1 = 119 characters; line
  // numbers then take 9 (plain) or 16 (marked) of them.
  m.charsPerLine = m.pageWidth / (m.charWidth + 1) - 1;
  if (lineNumbers) m.charsPerLine -= pretty ? 16 : 9;
  // The tab column is a third of the line: 110 characters at width 39 give 36 * 39 = 1404.
  m.tabColumn = (m.charsPerLine / 3) * m.charWidth;
  return m;
}

std::vector<Document*> DocumentsToPrint(const DocumentList& list, Document* current, int options) {
  // Without AllFiles, only the current document is printed, or none when there is no current
  // document.
  if (!(options & printopt::AllFiles)) return current ? std::vector<Document*>{current}
                                                      : std::vector<Document*>{};
  std::vector<Document*> docs;
  for (const auto& doc : list.All()) {
    // The list is taken in order up to the first internal buffer; that buffer and every document
    // after it are left out.
    if (doc->Has(kDocInternalBuffer)) break;
    docs.push_back(doc.get());
  }
  return docs;
}

int RunPrintJob(Host& host, Printer& printer, const PrintRequest& request, const PrintHooks& hooks) {
  // Nothing to print returns 0 before the printer is touched.
  if (request.documents.empty()) return 0;
  const int options = request.options;
  const bool functionOnly = options & printopt::Function;
  // By default the range takes every line; with Function, the named function's range in the first
  // document replaces it, and a name not found is an internal error.
  PrintedFunction range{"", 0, 1 << 30};
  if (functionOnly) {
    std::vector<PrintedFunction> functions;
    if (hooks.functions) functions = hooks.functions(*request.documents.front());
    auto it = std::ranges::find(functions, request.function, &PrintedFunction::name);
    if (it == functions.end()) {
      InternalError(host, kFunctionNotFound);
      return 0;
    }
    range = *it;
  }
  // A tab size below 1 is taken as 1, so the modulo in ExpandTabs never divides by zero.
  const int tabsize = std::max(request.tabsize, 1);
  printer.SetFont(request.font);
  std::unique_ptr<PrintProgress> progress = host.OpenPrintProgress();
  // The print job is named after the first document.
  if (!printer.BeginDocument(request.documents.front()->name)) return 0;

  for (Document* doc : request.documents) {
    // Function printing and C sources use the marked layout; metrics are computed per document
    // because line numbers take 16 characters there and 9 otherwise.
    const bool pretty = functionOnly || doc->Has(kDocCSource);
    const PageMetrics m = ComputePageMetrics(printer, options & printopt::LineNumbers, pretty);
    PageWriter out(printer, progress.get(), m, options);
    out.BeginFile(doc->name);
    const bool finished = pretty ? PrintPretty(out, *doc, m, options, tabsize, range, hooks)
                                 : PrintPlain(out, *doc, m, options, tabsize);
    out.EndFile();
    // A cancel stops the loop after that file's footer, and EndDocument still runs.
    if (!finished) break;
  }
  // The result is 1 only when EndDocument succeeds, including after a cancel.
  return printer.EndDocument() ? 1 : 0;
}

}  // namespace mirel
