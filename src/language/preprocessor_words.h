#pragma once
// The directive words the colouring shows in the keyword colour after "#".
#include <string_view>

namespace mirel {

bool IsPreprocessorDirective(std::string_view word);

}  // namespace mirel
