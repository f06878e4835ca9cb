#pragma once
// The browse file ".xrf" that the IDE's definition search reads. Lines end in "\r\n".
// First the source files, one a line: "<number> <full path>", the compiled source being 1.
// Then one line per symbol: "<kind> <name> <file number> <line>", and for the kinds S
// (structure or union), T (typedef) and t (enumeration) the end line after it. Other kinds:
// F function, D macro, E enumerator, V variable, P prototype (listed after all the others).
#include <string>
#include <string_view>
#include <vector>

namespace mirel::votsys {

// files: the source first, then what it includes, as they were given to ctags. tags: the
// output of "ctags --fields=+neKz --excmd=number -f -".
std::string FormatXrf(const std::vector<std::string>& files, std::string_view tags);

}  // namespace mirel::votsys
