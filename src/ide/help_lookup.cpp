/*
 * Turns $MANPATH, or a fixed default when it is unset or empty, into a list of directories. It
 * then looks in each directory's man<section> folder for the first file named after the word and
 * section, trying section 3 first.
 */
#include "ide/help_lookup.h"

#include <cstdlib>
#include <filesystem>

namespace mirel {

std::vector<std::string> ManualDirectories() {
  std::vector<std::string> dirs;
  const char* manpath = std::getenv("MANPATH");
  std::string list = manpath && *manpath ? manpath : "/usr/local/share/man:/usr/share/man";
  size_t start = 0;
  // Empty parts are skipped. Example: "::/a:" yields only "/a", because the loop runs until start
  // passes the string's end.
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) dirs.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return dirs;
}

std::string FindManPage(const std::string& word, const std::vector<std::string>& directories) {
  namespace fs = std::filesystem;
  // A word with a slash is rejected, so it cannot name a path outside the manual directories.
  if (word.empty() || word.find('/') != std::string::npos) return {};
  for (const char* section : {"3", "2", "1", "4", "5", "6", "7", "8", "9"}) {
    const std::string prefix = word + "." + section;
    for (const auto& dir : directories) {
      // The error_code overload makes a missing section directory an empty loop instead of an
      // exception.
      std::error_code ec;
      fs::path man = fs::path(dir) / (std::string("man") + section);
      for (const auto& entry : fs::directory_iterator(man, ec)) {
        std::string name = entry.path().filename().string();
        // "printf.3", "printf.3.gz", "printf.3p.gz"
        if (name.compare(0, prefix.size(), prefix) == 0) return entry.path().string();
      }
    }
  }
  return {};
}

}  // namespace mirel
