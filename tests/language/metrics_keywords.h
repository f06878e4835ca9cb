#pragma once
// The C language's keyword lookup, for measuring in tests.
#include <string_view>

#include "language/language_list.h"
#include "language/metrics_c_functions.h"

namespace mirel {

inline bool IsCKeyword(std::string_view word) {
  static const LanguageList languages = [] {
    LanguageList list;
    list.CreateBuiltinLanguages();
    return list;
  }();
  static const KeywordTest test = CKeywordTest(languages);
  return test(word);
}

}  // namespace mirel
