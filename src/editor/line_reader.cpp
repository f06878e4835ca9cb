/*
 * Splits a descriptor's bytes into lines. Refill slides the unread bytes to the buffer start and
 * reads until the buffer is full or the file ends, retrying on EINTR. Next copies bytes into the
 * line array until a line end, the end of the data or the line limit.
 */
#include "editor/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mirel {

LineReader::LineReader(BlockAllocator& allocator, int fd)
    : allocator_(allocator),
      fd_(fd),
      buffer_(static_cast<char*>(allocator.Allocate(kFileBufferSize + 1))) {}

LineReader::~LineReader() { allocator_.Release(buffer_); }

bool LineReader::Refill() {
  std::memmove(buffer_, buffer_ + pos_, static_cast<std::size_t>(fill_ - pos_));
  fill_ -= pos_;
  pos_ = 0;
  while (!eof_ && fill_ < kFileBufferSize) {
    ssize_t n = ::read(fd_, buffer_ + fill_, static_cast<std::size_t>(kFileBufferSize - fill_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) eof_ = true;
    fill_ += static_cast<int>(n);
  }
  return true;
}

int LineReader::LineEndLength() const {
  const char* p = buffer_ + pos_;
  int left = fill_ - pos_;
  // Called only at a CR or LF: CR LF gives 2 and CR CR LF gives 3. Anything else gives 1, so a CR
  // followed by a CR without an LF ends two lines.
  if (p[0] == '\n') return 1;
  if (left > 1 && p[1] == '\n') return 2;
  if (left > 2 && p[1] == '\r' && p[2] == '\n') return 3;
  return 1;
}

FileStatus LineReader::Next() {
  length_ = 0;
  for (;;) {
    // Three bytes ahead tell a line end of CR, CR LF or CR CR LF.
    if (fill_ - pos_ < 3 && !eof_ && !Refill()) return kFileFailed;
    // When the data ends, a partial last line without a line end still counts as a line.
    if (pos_ == fill_) return length_ > 0 ? kFileOk : kFileEnd;
    char c = buffer_[pos_];
    if (c == '\n' || c == '\r') {
      pos_ += LineEndLength();
      return kFileOk;
    }
    // At the limit the line is returned without taking the current byte, and each cut is counted.
    if (length_ == kLongestLine) {
      ++cut_;  // the character starts the next line
      return kFileOk;
    }
    line_[length_++] = c;
    ++pos_;
  }
}

}  // namespace mirel
