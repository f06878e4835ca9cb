#pragma once
// Finding the manual page of a word for help at the caret.
#include <string>
#include <vector>

namespace mirel {

// $MANPATH's directories, else the system's usual ones.
std::vector<std::string> ManualDirectories();
// The page file of word in section 3 first (the C library), then 2, 1 and the others;
// "" when there is none.
std::string FindManPage(const std::string& word, const std::vector<std::string>& directories);

}  // namespace mirel
