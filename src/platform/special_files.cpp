/*
 * Classifies a path with stat(). A path that cannot be stat'ed and a regular file both give "".
 * Other kinds get a short phrase that NotAFileText puts into a sentence.
 */
#include "platform/special_files.h"

#include <sys/stat.h>

namespace mirel {

std::string SpecialFileKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "a special file";
}

std::string NotAFileText(const std::string& path, const std::string& kind) {
  return path + " is " + kind + ", not a file";
}

}  // namespace mirel
