#pragma once
// Writes lines, each followed by a carriage return and line feed, through one 150,000-byte
// buffer. Failures are reported to the user as they happen (messages 1154 and 1155).
#include <string>
#include <string_view>

#include "editor/file_status.h"
#include "platform/host.h"
#include "shell/allocator.h"

namespace mirel {

class FileWriter {
 public:
  FileWriter(Host& host, BlockAllocator& allocator) : host_(host), allocator_(allocator) {}
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Creates or truncates the file. The buffer is taken first so that a file is never
  // truncated without the means to write it again.
  FileStatus Open(const std::string& path);
  // False once a write has failed.
  bool PutLine(std::string_view text);
  // Writes what is left and closes the file.
  FileStatus Close();

 private:
  bool Flush();
  void Release();

  Host& host_;
  BlockAllocator& allocator_;
  char* buffer_ = nullptr;
  int used_ = 0;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace mirel
