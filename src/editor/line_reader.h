#pragma once
// Reads a file line by line through one 150,000-byte buffer. A line ends at a line feed, a
// carriage return and line feed, two carriage returns and a line feed, or a lone carriage return
// (files of every system keep their lines); a line is cut after 497 characters when it goes on,
// its rest becoming the next line or lines.
#include <string_view>

#include "editor/file_status.h"
#include "shell/allocator.h"

namespace mirel {

class LineReader {
 public:
  static constexpr int kLongestLine = 497;

  // Reads from an open descriptor (which stays the caller's).
  LineReader(BlockAllocator& allocator, int fd);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // False when the buffer could not be allocated.
  bool Ready() const { return buffer_ != nullptr; }
  // kFileOk with the next line in Line(), kFileEnd at the end, kFileFailed on a read error.
  FileStatus Next();
  std::string_view Line() const { return {line_, static_cast<std::size_t>(length_)}; }
  int CutLines() const { return cut_; }

 private:
  bool Refill();
  // The bytes of the line end at the read position.
  int LineEndLength() const;

  BlockAllocator& allocator_;
  int fd_;
  char* buffer_;
  int pos_ = 0, fill_ = 0;
  bool eof_ = false;
  char line_[kLongestLine];
  int length_ = 0;
  int cut_ = 0;
};

}  // namespace mirel
