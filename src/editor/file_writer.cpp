/*
 * Writes text lines, each ending in CR LF, through one buffer taken from the block allocator. Open
 * takes the buffer before it creates or truncates the file. PutLine copies lines in and flushes
 * whenever the next one would not fit. Close flushes, closes and releases the buffer. One failed
 * write sets failed_, and every later PutLine then returns false at once, so the user is told only
 * once.
 */
#include "editor/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

FileWriter::~FileWriter() {
  // A writer destroyed without Close discards what is still buffered; only the descriptor and the
  // buffer are freed.
  if (fd_ >= 0) ::close(fd_);
  Release();
}

void FileWriter::Release() {
  allocator_.Release(buffer_);
  buffer_ = nullptr;
}

FileStatus FileWriter::Open(const std::string& path) {
  buffer_ = static_cast<char*>(allocator_.Allocate(kFileBufferSize));
  if (!buffer_) {
    NoMemory(host_);
    return kFileNoMemory;
  }
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    ErrorBox(host_, FormatText(1154, path.c_str()));
    Release();
    return kFileFailed;
  }
  return kFileOk;
}

bool FileWriter::Flush() {
  const char* p = buffer_;
  int left = used_;
  while (left > 0 && !failed_) {
    ssize_t n = ::write(fd_, p, static_cast<std::size_t>(left));
    // A write interrupted by a signal is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      ErrorBox(host_, 1155);
      break;
    }
    p += n;
    left -= static_cast<int>(n);
  }
  // The buffer is emptied even after a failure.
  used_ = 0;
  return !failed_;
}

bool FileWriter::PutLine(std::string_view text) {
  if (failed_) return false;
  // Two extra bytes for the carriage return and line feed.
  const int need = static_cast<int>(text.size()) + 2;
  if (used_ + need > kFileBufferSize && !Flush()) return false;
  std::memcpy(buffer_ + used_, text.data(), text.size());
  used_ += static_cast<int>(text.size());
  buffer_[used_++] = '\r';
  buffer_[used_++] = '\n';
  return true;
}

FileStatus FileWriter::Close() {
  bool ok = Flush();
  // A close error is reported only when the flush went well, so one failure gives one message.
  if (::close(fd_) != 0 && ok) {
    ErrorBox(host_, 1155);
    ok = false;
  }
  fd_ = -1;
  Release();
  return ok ? kFileOk : kFileFailed;
}

}  // namespace mirel
