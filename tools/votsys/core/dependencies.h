#pragma once
// The dependency list of "vot -M": the files a source includes, read from gcc's make rule.
#include <string>
#include <string_view>
#include <vector>

namespace mirel::votsys {

// The prerequisites of the one rule in text ("target: source a.h b.h"), the source itself left
// out, each made a full path; escaped blanks and "$$" are undone.
std::vector<std::string> ParseDependencyRule(std::string_view text);

}  // namespace mirel::votsys
