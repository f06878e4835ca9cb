#pragma once
// The C keywords, for measuring in tests.
#include <set>
#include <string_view>

namespace mirel {

inline bool IsCKeyword(std::string_view word) {
  static const std::set<std::string_view> words = {
      "new",     "class",  "public", "private",  "if",       "for",      "else",   "do",
      "while",   "break",  "switch", "case",     "continue", "return",   "int",    "long",
      "char",    "short",  "double", "unsigned", "extern",   "register", "static", "float",
      "typedef", "union",  "auto",   "enum",     "struct",   "goto",     "default", "entry",
      "void",    "sizeof", "operator", "const"};
  return words.count(word) != 0;
}

}  // namespace mirel
