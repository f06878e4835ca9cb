/*
 * Shows a BinaryFile as rows of offset, values and characters, starting from offset_. Moves and
 * removals clamp offset_ so it names an existing byte, or 0 for an empty file. Edits and searches
 * report through the host's boxes.
 */
#include "binedit/binary_view.h"

#include "binedit/number_input.h"
#include "platform/special_files.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

bool BinaryView::Open(const std::string& name) {
  if (!file_.Open(name)) {
    std::string kind = SpecialFileKind(name);
    ErrorBox(host_, kind.empty() ? FormatText(16, name.c_str()) : NotAFileText(name, kind));
    return false;
  }
  offset_ = 0;
  return true;
}

void BinaryView::Clamp() {
  // With size 100 and offset 150 the offset becomes 99. An empty file gives 0.
  if (offset_ >= file_.Size()) offset_ = file_.Size() ? file_.Size() - 1 : 0;
}

void BinaryView::GoTo(std::uint64_t offset) {
  offset_ = offset;
  Clamp();
}

void BinaryView::ScrollRows(std::int64_t rows) {
  std::int64_t delta = rows * bytesPerRow_;
  // With offset 32, 16 bytes a row and rows -3, the move of -48 would pass the start, so the
  // offset becomes 0.
  if (delta < 0 && static_cast<std::uint64_t>(-delta) > offset_) offset_ = 0;
  else offset_ += static_cast<std::uint64_t>(delta);
  Clamp();
}

bool BinaryView::GoToText(const std::string& text, bool hex) {
  auto v = ParseOffset(host_, text, hex);
  if (!v) return false;
  GoTo(*v);
  return true;
}

std::vector<BinaryRow> BinaryView::Rows() const {
  std::vector<BinaryRow> rows;
  const std::size_t page = static_cast<std::size_t>(bytesPerRow_) * rowsPerPage_;
  // Rows stop where the bytes run out, so the last row may be short and fewer rows than a page may
  // come back.
  std::string bytes = file_.Read(offset_, std::max(page, kBufferSize));
  for (int r = 0; r < rowsPerPage_; ++r) {
    std::size_t at = static_cast<std::size_t>(r) * bytesPerRow_;
    if (at >= bytes.size()) break;
    std::string_view row = std::string_view(bytes).substr(at, bytesPerRow_);
    rows.push_back({FormatOffset(offset_ + at, hex_), FormatValues(rep_, hex_, row, bytesPerRow_),
                    FormatChars(row)});
  }
  return rows;
}

std::string BinaryView::Status() const {
  double percent = file_.Size() ? 100.0 * static_cast<double>(offset_) / static_cast<double>(file_.Size()) : 0;
  return FormatText(4206, static_cast<long>(file_.Size()), static_cast<long>(offset_),
                    static_cast<unsigned long>(offset_), percent);
}

bool BinaryView::Search(const std::string& text) {
  // The search starts one byte past the current offset, so searching again finds the next match
  // instead of the same one.
  std::int64_t hit = file_.Find(text, offset_ + 1);
  if (hit < 0) {
    InfoBox(host_, 4066);
    return false;
  }
  offset_ = static_cast<std::uint64_t>(hit);
  return true;
}

std::string BinaryView::RangeText(std::uint64_t from, std::uint64_t to) const {
  return hex_ ? Format("%lx - %lx", static_cast<unsigned long>(from), static_cast<unsigned long>(to))
              : Format("%ld - %ld", static_cast<long>(from), static_cast<long>(to));
}

std::string BinaryView::ChangeText(std::int64_t delta) { return Format("%d bytes", static_cast<int>(delta)); }

bool BinaryView::ChangeBytes(std::uint64_t from, std::uint64_t to, std::int64_t delta) {
  if (delta == 0 || from > to || from >= file_.Size()) return false;
  // The change is applied only after the user confirms it.
  if (!AskYesNo(host_, FormatText(3945, static_cast<long>(from), static_cast<long>(to),
                                  static_cast<int>(delta))))
    return false;
  // A positive change inserts delta zero bytes after to. A negative change removes -delta bytes
  // from from. For example, from 10 with delta -4 removes bytes 10 to 13, and to is used only when
  // growing.
  if (delta > 0) file_.Insert(to + 1, std::string(static_cast<std::size_t>(delta), '\0'));
  else file_.Remove(from, static_cast<std::uint64_t>(-delta));
  Clamp();
  return true;
}

void BinaryView::SetByte(std::uint64_t offset, unsigned char value) {
  // An offset past the end appends the byte, as Overwrite does.
  file_.Overwrite(offset, std::string(1, static_cast<char>(value)));
}

}  // namespace mirel
