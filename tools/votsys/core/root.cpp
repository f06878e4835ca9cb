/*
 * Finds the compiler root by reading /proc/self/exe and going two levels up, so /opt/vot/bin/vot
 * gives /opt/vot; "." when the link cannot be read.
 */
#include "votsys/core/root.h"

#include <filesystem>

namespace mirel::votsys {

std::string CompilerRoot() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return ".";
  return self.parent_path().parent_path().string();
}

}  // namespace mirel::votsys
