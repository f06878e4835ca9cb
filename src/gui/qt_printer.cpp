// QPrinter behind the printer seam, and the panel a print job shows.
#include "gui/qt_printer.h"

#include <QApplication>
#include <QFontDialog>
#include <QFontMetrics>
#include <QPrinterInfo>
#include <QProgressDialog>

namespace mirel {

namespace {

// Used when the printer font setting leaves the size to the printer.
constexpr int kDefaultPointSize = 10;

// The printer side converts as UTF-8, unlike the host, which uses the local 8-bit encoding.
QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

QtPrinter::QtPrinter(QPrinter::PrinterMode mode) : printer_(mode) {
  printer_.setFullPage(false);  // coordinates start at the printable area
}

std::unique_ptr<QtPrinter> QtPrinter::ForDefaultPrinter() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  // A null info means there is no default printer; OpenQtPrinter then falls back to PDF.
  if (info.isNull()) return nullptr;
  std::unique_ptr<QtPrinter> p(new QtPrinter(QPrinter::HighResolution));
  p->printer_.setPrinterName(info.printerName());
  return p;
}

std::unique_ptr<QtPrinter> QtPrinter::ForPdf(
    std::function<std::optional<std::string>()> askFileName) {
  std::unique_ptr<QtPrinter> p(new QtPrinter(QPrinter::HighResolution));
  p->printer_.setOutputFormat(QPrinter::PdfFormat);
  p->askFileName_ = std::move(askFileName);
  return p;
}

// Page sizes are in device pixels of the printable area, the units Measure and Text use.
int QtPrinter::PageWidth() { return printer_.pageRect(QPrinter::DevicePixel).toRect().width(); }
int QtPrinter::PageHeight() { return printer_.pageRect(QPrinter::DevicePixel).toRect().height(); }

void QtPrinter::SetFont(const PrinterFont& font) {
  plain_ = QFont(ToQ(font.name));
  plain_.setStyleHint(QFont::TypeWriter);
  // A size of 0 or less gives the default 10 point.
  plain_.setPointSize(font.size > 0 ? font.size : kDefaultPointSize);
  plain_.setWeight(QFont::Normal);
  bold_ = plain_;
  bold_.setWeight(QFont::Bold);
  italic_ = plain_;
  italic_.setItalic(true);
}

const QFont& QtPrinter::FontOf(TextStyle style) const {
  // Bold wins when both bits are set; there is no bold italic font.
  if (style & kBold) return bold_;
  if (style & kItalic) return italic_;
  return plain_;
}

TextExtent QtPrinter::Measure(std::string_view text, TextStyle style) {
  // Measuring against the printer device gives widths in printer pixels, not screen pixels.
  const QFontMetrics metrics(FontOf(style), &printer_);
  return {metrics.horizontalAdvance(ToQ(text)), metrics.height()};
}

bool QtPrinter::BeginDocument(std::string_view title) {
  printer_.setDocName(ToQ(title));
  if (askFileName_) {
    const std::optional<std::string> name = askFileName_();
    // For PDF the file name is asked for now; a cancelled or empty name stops the job before the
    // painter begins.
    if (!name || name->empty()) return false;
    printer_.setOutputFileName(ToQ(*name));
  }
  // Resetting the flag keeps the first StartPage of each document from adding a blank page.
  pageStarted_ = false;
  // begin fails when the printer or the output file cannot be opened.
  return painter_.begin(&printer_);
}

void QtPrinter::StartPage() {
  // The painter opens the first page itself.
  if (pageStarted_) printer_.newPage();
  // Three StartPage calls thus give one page opened by the painter and two by newPage.
  pageStarted_ = true;
}

void QtPrinter::Text(int x, int y, std::string_view text, TextStyle style) {
  const QFont& font = FontOf(style);
  painter_.setFont(font);
  // Text is placed by the top of its row, so the ascent moves y down to the baseline.
  painter_.drawText(x, y + QFontMetrics(font, &printer_).ascent(), ToQ(text));
}

bool QtPrinter::EndDocument() { return painter_.end(); }

std::unique_ptr<Printer> OpenQtPrinter(Host& host) {
  if (std::unique_ptr<QtPrinter> system = QtPrinter::ForDefaultPrinter()) return system;
  // The lambda keeps a reference to host, so the host must outlive the printer it returns.
  return QtPrinter::ForPdf([&host]() {
    return host.ChooseFile({.title = "Print to PDF file", .filter = "PDF files (*.pdf)",
                            .save = true});
  });
}

QtPrintProgress::QtPrintProgress(QWidget* parent)
    : panel_(std::make_unique<QProgressDialog>(parent)) {
  panel_->setWindowModality(Qt::NonModal);
  // A range of 0 to 0 shows a busy bar with no percentage, and a minimum duration of 0 shows the
  // panel at once.
  panel_->setRange(0, 0);
  panel_->setMinimumDuration(0);
}

QtPrintProgress::~QtPrintProgress() = default;

void QtPrintProgress::Show(std::string_view text) {
  panel_->setLabelText(ToQ(text));
  panel_->show();
}

bool QtPrintProgress::Cancelled() {
  // Processing events here lets a Cancel click register while the print loop runs without
  // returning to the event loop.
  QApplication::processEvents();
  return panel_->wasCanceled();
}

std::optional<PrinterFont> ChooseQtPrinterFont(QWidget* parent, const PrinterFont& initial) {
  QFont start(ToQ(initial.name));
  // A size of 0 or less leaves the QFont's default size as the dialog's starting point.
  if (initial.size > 0) start.setPointSize(initial.size);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, parent);
  if (!ok) return std::nullopt;
  return PrinterFont{chosen.family().toStdString(), chosen.pointSize()};
}

}  // namespace mirel
