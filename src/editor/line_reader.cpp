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

int LineReader::NextByte() {
  if (pos_ == fill_) {
    if (eof_) return kEndOfInput;
    if (!Refill()) return kReadError;
    if (pos_ == fill_) return kEndOfInput;
  }
  return static_cast<unsigned char>(buffer_[pos_++]);
}

FileStatus LineReader::Next() {
  length_ = 0;
  if (fill_ - pos_ <= kQuickSearch && !eof_ && !Refill()) return kFileFailed;
  if (fill_ - pos_ > kQuickSearch) {
    const char* start = buffer_ + pos_;
    if (const void* lf = std::memchr(start, '\n', kQuickSearch)) {
      for (const char* p = start; p != lf; ++p)
        if (*p != '\r') line_[length_++] = *p;
      pos_ = static_cast<int>(static_cast<const char*>(lf) - buffer_) + 1;
      return kFileOk;
    }
  }
  for (;;) {
    int c = NextByte();
    if (c == kReadError) return kFileFailed;
    if (c == kEndOfInput) return length_ > 0 ? kFileOk : kFileEnd;
    if (c == '\r') continue;
    if (c == '\n') return kFileOk;
    if (length_ == kLongestLine) {
      --pos_;  // the character starts the next line
      ++cut_;
      return kFileOk;
    }
    line_[length_++] = static_cast<char>(c);
  }
}

}  // namespace mirel
