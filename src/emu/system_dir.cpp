/*
 * Derives root/lib/emu from /proc/self/exe at root/bin/program; an unreadable link yields an empty
 * string.
 */
#include "emu/system_dir.h"

#include <filesystem>

namespace mirel::emu {

std::string DefaultSystemDir() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (self.parent_path().parent_path() / "lib" / "emu").string();
}

}  // namespace mirel::emu
