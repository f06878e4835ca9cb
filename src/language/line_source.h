#pragma once
// The lines a scanner reads: a document's line records, or plain text for the console tools
// and tests. Scanners read lines by index, in order, and remember records where they exist.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

struct LineRecord;

class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual int Count() const = 0;
  virtual std::string_view Line(int index) const = 0;
  // The document's record of a line, or null for plain text.
  virtual LineRecord* Record(int) const { return nullptr; }
};

class TextLines : public LineSource {
 public:
  TextLines() = default;
  explicit TextLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  // Splits at line feeds, dropping carriage returns; a final line feed adds no empty line.
  static TextLines FromText(std::string_view text);

  int Count() const override { return static_cast<int>(lines_.size()); }
  std::string_view Line(int index) const override { return lines_[index]; }

 private:
  std::vector<std::string> lines_;
};

// The text a check or a finder works on, and the name its messages give it.
struct SourceText {
  std::string name;
  const LineSource& lines;
};

}  // namespace mirel
