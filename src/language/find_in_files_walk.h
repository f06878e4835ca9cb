#pragma once
// The files a find in files visits: those of a directory whose names match one of the
// blank-separated masks ("*" any run, "?" any one character, case ignored), each once, in name
// order, then those of its subdirectories in name order when asked. Symbolic links are
// followed, but a directory already on the walk is never entered again.
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mirel {

bool MaskMatches(std::string_view mask, std::string_view name);

class FileWalk {
 public:
  FileWalk(const std::string& directory, const std::string& masks, bool subdirectories,
           bool skipCmsDirectories = false);
  // The next file's full path; false when the walk is over.
  bool Next(std::string& path);
  // The directory being read.
  const std::string& Current() const { return current_; }

 private:
  void Read(const std::string& directory);

  std::vector<std::string> masks_;
  bool subdirectories_;
  bool skipCmsDirectories_;
  std::vector<std::string> pending_;  // directories to read, the next one last
  std::vector<std::string> files_;    // files of the directory read, the next one last
  std::set<std::pair<unsigned long, unsigned long>> seen_;  // device and inode of each directory
  std::string current_;
};

}  // namespace mirel
