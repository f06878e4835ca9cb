/*
 * Creates a temporary file on construction and deletes it on destruction, trying the given
 * directory first and the system's temporary directory after it.
 */
#include "votsys/core/temp_file.h"

#include "platform/paths.h"

#include <filesystem>

namespace mirel::votsys {

TempFile::TempFile(const char* prefix, const std::string& dir) {
  if (!dir.empty()) path_ = MakeTempFile(dir, prefix);
  // An empty path means dir was not given or the file could not be made there, so the system
  // directory is tried next, or /tmp when it cannot be found.
  if (!path_.empty()) return;
  std::error_code error;
  std::string temp = std::filesystem::temp_directory_path(error).string();
  path_ = MakeTempFile(error ? "/tmp" : temp, prefix);
}

TempFile::~TempFile() {
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove(path_, error);
}

}  // namespace mirel::votsys
