#pragma once
// The printer seam on Qt: the system's default printer when there is one, else a PDF file whose
// name is asked for when the job starts. Units are the printer's device pixels.
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/printer.h"

class QProgressDialog;
class QWidget;

namespace mirel {

class QtPrinter : public Printer {
 public:
  // Null when the system has no default printer.
  static std::unique_ptr<QtPrinter> ForDefaultPrinter();
  // PDF output to the file askFileName gives when the job starts (nothing: the job does not
  // start).
  static std::unique_ptr<QtPrinter> ForPdf(std::function<std::optional<std::string>()> askFileName);

  int PageWidth() override;
  int PageHeight() override;
  void SetFont(const PrinterFont& font) override;
  TextExtent Measure(std::string_view text, TextStyle style) override;
  bool BeginDocument(std::string_view title) override;
  void StartPage() override;
  void Text(int x, int y, std::string_view text, TextStyle style) override;
  bool EndDocument() override;

 private:
  explicit QtPrinter(QPrinter::PrinterMode mode);
  const QFont& FontOf(TextStyle style) const;

  QPrinter printer_;
  QPainter painter_;
  QFont plain_, bold_, italic_;
  std::function<std::optional<std::string>()> askFileName_;
  bool pageStarted_ = false;
};

// The print command's printer: the default one, else a PDF file the user names through host.
std::unique_ptr<Printer> OpenQtPrinter(Host& host);

// The progress panel: a line of text and a Cancel button, modeless over parent.
class QtPrintProgress : public PrintProgress {
 public:
  explicit QtPrintProgress(QWidget* parent);
  ~QtPrintProgress() override;
  void Show(std::string_view text) override;
  bool Cancelled() override;

 private:
  std::unique_ptr<QProgressDialog> panel_;
};

// The font dialog for the printer font.
std::optional<PrinterFont> ChooseQtPrinterFont(QWidget* parent, const PrinterFont& initial);

}  // namespace mirel
