#pragma once
// The table behind FindApi: every function and variable that a MinGW import library brings in,
// sorted by name. Generated at build time by apimap_gen.
#include <cstddef>

namespace mirel::votsys {

struct ApiRow {
  const char* name;       // "MessageBoxA"
  unsigned short library; // index into kApiLibraries
  const char* decorated;  // the name in the library: "MessageBoxA@16"
};

extern const char* const kApiLibraries[];  // "user32", the base name of "user32.lib"
extern const ApiRow kApiRows[];
extern const std::size_t kApiRowCount;

}  // namespace mirel::votsys
