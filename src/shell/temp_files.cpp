/*
 * Deletes each registered temporary file, ignoring any failure to remove it, then forgets them
 * all.
 */
#include "shell/temp_files.h"

#include <cstdio>

namespace mirel {

void TempFiles::DeleteAll() {
  for (const auto& n : names_) std::remove(n.c_str());
  names_.clear();
}

}  // namespace mirel
