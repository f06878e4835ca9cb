#pragma once
// Where a C name is defined in one text, found on the scanner's tokens without the compiler:
// macros, structures, unions, enumerations and their constants, typedef names, global
// variables, and the arguments and locals of a function. Each answers with the lines (0-based)
// of the definition, or nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/c_tokens.h"
#include "language/function_list.h"

namespace mirel {

struct SourceRange {
  int first = 0;
  int last = 0;
};

// A declaration found for a name: its lines, and the type it was declared with as far as the
// scanner can tell (a structure's tag or a typedef name; "" for a plain type).
struct Declaration {
  SourceRange range;
  std::string typeName;
};

class CDefinitions {
 public:
  explicit CDefinitions(const LineSource& lines) : tokens_(TokenizeC(lines)) {}

  // "#define name", over its continuation lines.
  std::optional<SourceRange> Macro(std::string_view name) const;
  // A structure, union or enumeration with that tag and a body, or a typedef name, to the ";"
  // that ends it.
  std::optional<SourceRange> Structure(std::string_view name) const;
  // A constant listed in an enumeration.
  std::optional<SourceRange> Enumerator(std::string_view name) const;
  // What the scanner defines besides functions and variables: macro, structure or typedef,
  // enumeration constant, in this order.
  std::optional<SourceRange> Definition(std::string_view name) const;
  // A variable or typedef declared outside every function (function declarations are left to
  // the function list).
  std::optional<Declaration> Global(std::string_view name) const;
  // A parameter of the function: its line in the list, or in the old-style declarations that
  // follow it.
  std::optional<Declaration> Argument(const FunctionEntry& function, std::string_view name) const;
  // A variable declared inside the function's body, in any of its blocks; the first one wins.
  std::optional<Declaration> Local(const FunctionEntry& function, std::string_view name) const;

 private:
  // The token index of the "(" after the function's name, or tokens_.size().
  std::size_t ParameterList(const FunctionEntry& function) const;
  std::optional<Declaration> InStatement(std::size_t begin, std::size_t end, std::string_view name,
                                         bool allowUntyped) const;

  std::vector<CToken> tokens_;
};

}  // namespace mirel
