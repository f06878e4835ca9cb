#pragma once
// The string constants of a unit: every `#define NAME "text"` of the user's own files that is
// still defined at the end of the unit, read from the macro information gcc keeps at -g3.
#include <optional>
#include <string>
#include <vector>

#include "votsys/codeview/dwarf_image.h"
#include "votsys/codeview/program.h"

namespace mirel::votsys::cv {

std::vector<StringConstant> StringConstants(Dwarf_Die unit, const std::string& directory);

// The text of a macro body that is one C string literal, escapes decoded; nothing otherwise.
std::optional<std::string> StringLiteral(const std::string& body);

}  // namespace mirel::votsys::cv
