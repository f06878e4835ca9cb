/*
 * Tells whether a word is one of thirteen directive names, by exact, case-sensitive comparison.
 */
#include "language/preprocessor_words.h"

namespace mirel {

bool IsPreprocessorDirective(std::string_view word) {
  static constexpr std::string_view kWords[] = {"define", "undef",  "include", "if",    "ifdef",
                                                "ifndef", "elif",   "else",    "endif", "line",
                                                "error",  "pragma", "warning"};
  for (std::string_view w : kWords)
    if (w == word) return true;
  return false;
}

}  // namespace mirel
