#pragma once
// Reads a file line by line through one 150,000-byte buffer. Lines end at a line feed;
// carriage returns are dropped wherever they stand; a line is cut after 497 characters when it
// goes on, its rest becoming the next line or lines.
#include <string_view>

#include "editor/file_status.h"
#include "shell/allocator.h"

namespace mirel {

class LineReader {
 public:
  static constexpr int kLongestLine = 497;
  // Short lines are found with a search of at most this many bytes for the line feed.
  static constexpr int kQuickSearch = 128;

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
  static constexpr int kEndOfInput = -1;
  static constexpr int kReadError = -2;

  bool Refill();
  int NextByte();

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
