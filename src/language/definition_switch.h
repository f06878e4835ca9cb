#pragma once
// The cases of a C switch statement, found on the scanner's tokens: a case belongs to the
// innermost switch whose body holds it, so nested switches keep their own cases.
#include <optional>
#include <string>
#include <vector>

#include "language/line_source.h"

namespace mirel {

struct SwitchCase {
  int line = 0;  // 0-based
  int column = 0;
  std::string text;  // the label as written, "case" or "default" to its ":"
};

struct SwitchStatement {
  int line = 0;  // of the word "switch"
  int column = 0;
  int lastLine = 0;  // of the body's closing brace
  std::vector<SwitchCase> cases;
};

// The switch whose word "switch" starts at the place.
std::optional<SwitchStatement> SwitchAt(const LineSource& lines, int line, int column);
// The innermost switch whose body holds the place (a "case" or "default" in it).
std::optional<SwitchStatement> EnclosingSwitch(const LineSource& lines, int line, int column);

}  // namespace mirel
