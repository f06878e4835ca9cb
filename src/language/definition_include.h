#pragma once
// "#include" lines: the name they give and the file it stands for.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

// The name between the quotes or angle brackets of an "#include" line (blanks allowed before
// and after "#"); nothing for any other line.
std::optional<std::string> IncludedName(std::string_view line);
// The first existing file of that name along the include directories, else in the document's
// own directory; "" when there is none.
std::string FindIncludedFile(const std::string& name, const std::vector<std::string>& includeDirs,
                             const std::string& documentDir);

}  // namespace mirel
