/*
 * Gives each test its own directory, made unique by mkdtemp under the system temporary directory.
 * Files inside it are written and read by name, and the whole tree is deleted when the object is
 * destroyed.
 */
#pragma once
// A fresh directory for one test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "diff/text_lines.h"

namespace mirel {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirel-diff-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so the pattern has to be a writable buffer.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    WriteFileBytes(File(name), bytes);
    return File(name);
  }
  std::string Read(const std::string& name) const {
    return ReadFileBytes(File(name)).value_or("<none>");
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace mirel
