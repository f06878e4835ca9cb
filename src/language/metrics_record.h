#pragma once
// The measures of one function: operator and operand counts, lines, characters and comments,
// and the software-science figures derived from them.
#include <array>
#include <forward_list>
#include <string>
#include <string_view>

namespace mirel {

constexpr int kOperatorKinds = 38;
// Kinds with a meaning beyond their token.
constexpr int kOperatorStar = 32;         // "*" between operands
constexpr int kOperatorStarAssign = 33;   // "*="
constexpr int kOperatorDereference = 34;  // "*" before an operand
constexpr int kOperatorDirective = 37;    // "#" of a preprocessor line

// The token of each kind by index; the two "*" kinds share theirs.
extern const std::array<std::string_view, kOperatorKinds> kOperatorTokens;

// The different identifiers of a function, the newest first, each once.
class IdentifierList {
 public:
  // False when the name is already there.
  bool Add(std::string_view name);
  int size() const { return size_; }
  const std::forward_list<std::string>& names() const { return names_; }

 private:
  std::forward_list<std::string> names_;
  int size_ = 0;
};

struct FunctionMetrics {
  std::string name;
  std::array<int, kOperatorKinds> operatorCounts{};
  int lines = 0;
  int totalOperands = 0;     // N2: constants and identifier occurrences
  int distinctOperands = 0;  // eta2: different identifiers
  int totalOperators = 0;    // N1: operator and keyword occurrences
  int expressions = 0;       // ";"
  int references = 0;        // identifier occurrences
  int maximalDepth = 0;
  int gotos = 0;
  int controlOperators = 0;
  int characters = 0;
  int commentCharacters = 0;
  IdentifierList identifiers;
  double length = 0;
  double volume = 0;
  double commentShare = 0;
  double level = 0;

  // eta1: the operator kinds that occurred.
  int OperatorKindsUsed() const;
  // Volume divided by Level; 0 while Level is 0.
  double Density() const;
};

// Fills Length, Volume, the comment share and Level; leaves them 0 for fewer than 3 characters
// or no operands.
void ComputeMetrics(FunctionMetrics& m);

}  // namespace mirel
