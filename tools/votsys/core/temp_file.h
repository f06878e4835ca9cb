#pragma once
// A temporary file that is gone when the tool is done with it.
#include <string>

namespace mirel::votsys {

class TempFile {
 public:
  // A new empty file in dir when that is given and writable, else in the system's temporary
  // directory; path() is "" when both failed.
  explicit TempFile(const char* prefix, const std::string& dir = "");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace mirel::votsys
