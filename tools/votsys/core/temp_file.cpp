#include "votsys/core/temp_file.h"

#include "platform/paths.h"

#include <filesystem>

namespace mirel::votsys {

TempFile::TempFile(const char* prefix) {
  std::error_code error;
  std::string dir = std::filesystem::temp_directory_path(error).string();
  path_ = MakeTempFile(error ? "/tmp" : dir, prefix);
}

TempFile::~TempFile() {
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove(path_, error);
}

}  // namespace mirel::votsys
