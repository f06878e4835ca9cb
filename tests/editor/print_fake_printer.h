#pragma once
// A printer for tests: every character is 10 units wide and 20 high, and every run is kept.
#include <ostream>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace mirel {

struct PrintedRun {
  int x, y;
  std::string text;
  TextStyle style;
  bool operator==(const PrintedRun&) const = default;
};

inline void PrintTo(const PrintedRun& run, std::ostream* os) {
  *os << "{" << run.x << ", " << run.y << ", \"" << run.text << "\", "
      << static_cast<int>(run.style) << "}";
}

class FakePrinter : public Printer {
 public:
  // 891 units give 80 characters a line: 891 / (10 + 1) - 1.
  int width = 891, height = 400;
  bool refuseStart = false;
  PrinterFont font;
  std::string title;
  bool ended = false;
  std::vector<std::vector<PrintedRun>> pages;

  int PageWidth() override { return width; }
  int PageHeight() override { return height; }
  void SetFont(const PrinterFont& f) override { font = f; }
  TextExtent Measure(std::string_view text, TextStyle) override {
    return {10 * static_cast<int>(text.size()), 20};
  }
  bool BeginDocument(std::string_view t) override {
    title = t;
    return !refuseStart;
  }
  void StartPage() override { pages.emplace_back(); }
  void Text(int x, int y, std::string_view text, TextStyle style) override {
    pages.back().push_back({x, y, std::string(text), style});
  }
  bool EndDocument() override {
    ended = true;
    return true;
  }

  // The texts of one page, in order.
  std::vector<std::string> Texts(std::size_t page) const {
    std::vector<std::string> texts;
    for (const PrintedRun& run : pages.at(page)) texts.push_back(run.text);
    return texts;
  }
};

}  // namespace mirel
