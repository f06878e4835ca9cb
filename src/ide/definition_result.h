#pragma once
// What the definition search found for a name: where it is and the lines that define it.
#include <string>
#include <vector>

namespace mirel {

struct DefinitionResult {
  std::string name;
  std::string file;  // where the definition stands
  int line = 0;      // 0-based, its first line
  std::vector<std::string> text;
  // Arguments and locals: "Argument"/"Local", the name and the function; "" for "%s - %s".
  std::string title;
  // Arguments and locals are shown, never gone to.
  bool shownOnly = false;
};

}  // namespace mirel
