/*
 * Holds the operator token table, the identifier set and the software-science arithmetic.
 * ComputeMetrics turns the counts a scan has gathered into Length, Volume, comment share and
 * Level.
 */
#include "language/metrics_record.h"

#include <cmath>

namespace mirel {

// The position is the kind: kinds 32 and 34 are both "*", and 37 is "#".
const std::array<std::string_view, kOperatorKinds> kOperatorTokens = {
    "/",  "/=", "+", "+=", "++", "-", "-=", "->", "--", "|",  "||", "|=", "&",
    "&&", "&=", "(", ")",  "[",  "]", "!",  ".",  "%",  "<<", ">>", "<=", ">=",
    "==", ">",  "<", "^",  "~",  "=", "*",  "*=", "*",  "?",  "%=", "#"};

// Linear search; new names go to the front, so names() lists the newest first.
bool IdentifierList::Add(std::string_view name) {
  for (const auto& n : names_)
    if (n == name) return false;
  names_.emplace_front(name);
  ++size_;
  return true;
}

int FunctionMetrics::OperatorKindsUsed() const {
  int used = 0;
  for (int count : operatorCounts)
    if (count != 0) ++used;
  return used;
}

double FunctionMetrics::Density() const { return level != 0 ? volume / level : 0; }

void ComputeMetrics(FunctionMetrics& m) {
  // Requiring operands also keeps the division in Level defined.
  if (m.characters < 3 || m.totalOperands == 0) return;
  int eta1 = m.OperatorKindsUsed();
  int eta2 = m.distinctOperands;
  m.length = m.totalOperators + m.totalOperands;
  // A function of constants alone has no vocabulary to take the logarithm of.
  m.volume = eta1 + eta2 > 0 ? m.length * std::log(eta1 + eta2) / std::log(2.0) : 0;
  m.commentShare = 100.0 * m.commentCharacters / m.characters;
  // Example: eta1 4, eta2 3 and 6 operands give (2/4) × (3/6) = 0.25. Level stays 0 when no
  // operator kind occurred.
  if (eta1 != 0) m.level = (2.0 / eta1) * (static_cast<double>(eta2) / m.totalOperands);
}

}  // namespace mirel
