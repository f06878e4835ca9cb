#pragma once
// The "Mirel Binary editor" window as data: the rows of the page at the current offset, the
// status line, moving, searching and changing bytes. The front end shows Rows() and Status().
#include <cstdint>
#include <string>
#include <vector>

#include "binedit/binary_file.h"
#include "binedit/representation.h"
#include "platform/host.h"

namespace mirel {

struct BinaryRow {
  std::string offset;  // "%7lx" / "%7ld"
  std::string values;
  std::string chars;
  std::string Text() const { return offset + "  " + values + "  " + chars; }
};

class BinaryView {
 public:
  static constexpr std::size_t kBufferSize = 1024;
  static constexpr const char* kTitle = "Mirel Binary editor";

  explicit BinaryView(Host& host) : host_(host) {}

  bool Open(const std::string& name);  // 16 "File [%s] does not exist" when it cannot be opened
  BinaryFile& File() { return file_; }
  const BinaryFile& File() const { return file_; }

  void SetRepresentation(Representation r) { rep_ = r; }
  Representation GetRepresentation() const { return rep_; }
  void SetHexOffsets(bool hex) { hex_ = hex; }
  bool HexOffsets() const { return hex_; }
  void SetBytesPerRow(int n) { bytesPerRow_ = n < 1 ? 1 : n; }
  int BytesPerRow() const { return bytesPerRow_; }
  void SetRowsPerPage(int n) { rowsPerPage_ = n < 1 ? 1 : n; }
  int RowsPerPage() const { return rowsPerPage_; }

  std::uint64_t Offset() const { return offset_; }
  // Moves the first row to offset (kept inside the file).
  void GoTo(std::uint64_t offset);
  void ScrollRows(std::int64_t rows);
  void ScrollPages(std::int64_t pages) { ScrollRows(pages * rowsPerPage_); }
  // "Goto" dialog: Offset text, Hex check box.
  bool GoToText(const std::string& text, bool hex);

  std::vector<BinaryRow> Rows() const;
  std::string Status() const;  // 4206

  // Searches from the offset after the current one; a miss reports 4066 and keeps the offset.
  bool Search(const std::string& text);

  // Change bytes from..to (inclusive) by delta bytes: a positive delta inserts zero bytes after
  // the range, a negative one removes bytes from its start. Asks 3945 first.
  bool ChangeBytes(std::uint64_t from, std::uint64_t to, std::int64_t delta);
  // The range and change as the dialog shows them.
  std::string RangeText(std::uint64_t from, std::uint64_t to) const;
  static std::string ChangeText(std::int64_t delta);
  // Sets the byte at offset (typed in hex or decimal elsewhere).
  void SetByte(std::uint64_t offset, unsigned char value);
  bool Save() { return file_.Save(host_); }

 private:
  void Clamp();
  Host& host_;
  BinaryFile file_;
  Representation rep_ = Representation::Hexa;
  bool hex_ = true;
  int bytesPerRow_ = 16;
  int rowsPerPage_ = 24;
  std::uint64_t offset_ = 0;
};

}  // namespace mirel
