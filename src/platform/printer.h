#pragma once
// The seam to a printer: a document of pages on which text runs are placed, in the printer's
// own units, with the progress panel a print job shows while it runs.
#include <string>
#include <string_view>

#include "platform/canvas.h"  // TextStyle

namespace mirel {

struct PrinterFont {
  std::string name;
  int size = 0;  // points; 0 leaves the printer's own size
  bool operator==(const PrinterFont&) const = default;
};

struct TextExtent {
  int width = 0;
  int height = 0;
};

class Printer {
 public:
  virtual ~Printer() = default;

  // The printable area of a page.
  virtual int PageWidth() = 0;
  virtual int PageHeight() = 0;
  // The font of every later run; its bold (weight 700) and italic variants come with it.
  virtual void SetFont(const PrinterFont& font) = 0;
  virtual TextExtent Measure(std::string_view text, TextStyle style) = 0;

  // false when the job cannot start (the user gave no output file, the device refused).
  virtual bool BeginDocument(std::string_view title) = 0;
  // Every page, the first one included, starts with StartPage.
  virtual void StartPage() = 0;
  // Text whose top left corner is at x, y.
  virtual void Text(int x, int y, std::string_view text, TextStyle style) = 0;
  virtual bool EndDocument() = 0;
};

// The modeless panel with a Cancel button shown while a job prints.
class PrintProgress {
 public:
  virtual ~PrintProgress() = default;
  virtual void Show(std::string_view text) = 0;
  // Lets the panel handle what happened since the last call; true once Cancel was pressed.
  virtual bool Cancelled() = 0;
};

}  // namespace mirel
