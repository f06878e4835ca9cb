#pragma once
// Undefined symbols of a link looked up in the API map library of the compiler system; the
// import libraries that define them can be added to the project's libraries.
#include <string>
#include <vector>

#include "platform/host.h"

namespace mirel {

// Offers the libraries that define the symbols in the "Missing libraries" form; "Add libs"
// appends them, separated by blanks, to libraries. True when libraries were added.
bool AddMissingLibraries(Host& host, const std::string& compilerRoot,
                         const std::vector<std::string>& symbols, std::string& libraries);

}  // namespace mirel
