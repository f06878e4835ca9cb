#pragma once
// Word completion for C: the identifiers the open texts know, and the members of the structure
// an expression before "." or "->" has, found from the declarations in those texts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "language/line_source.h"

namespace mirel {

struct CompletionScope {
  const LineSource* current = nullptr;     // the text being edited
  int functionFirst = -1, functionLast = -1;  // 0-based lines of the function around the caret
  std::vector<const LineSource*> others;   // the other open C texts
  std::function<bool(std::string_view)> isKeyword;
};

// The identifiers (and #define names) of every text that begin with prefix and are longer than
// it, keywords left out; sorted, each once.
std::vector<std::string> IdentifierCandidates(const CompletionScope& scope, std::string_view prefix);

// The names of an expression that ends `before` with "." or "->": {"s", "inner"} for
// "x = s.inner->"; subscripts are passed over. Empty when `before` does not end so.
std::vector<std::string> MemberChain(std::string_view before);

// The members beginning with prefix of the structure the chain leads to: the first name is looked
// up among the function's declarations, then the whole current text, then the other texts; the
// others are members. Sorted; empty when a type is not found.
std::vector<std::string> MemberCandidates(const CompletionScope& scope, const std::vector<std::string>& chain,
                                          std::string_view prefix);

}  // namespace mirel
