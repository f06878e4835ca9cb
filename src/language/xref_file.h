#pragma once
// The cross-reference file ".xrf" the browse generator writes for a source: a table of files
// ("<number> <path>" lines first) and one line per symbol, "<kind> <name> [<file>] <line>
// [<end line>]", the kinds S, T and t (structures and types) carrying an end line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/line_source.h"

namespace mirel {

struct XrefSymbol {
  char kind = 0;
  std::string file;  // from the file table; "" when the number names none
  int line = 0;      // 1-based
  int endLine = 0;   // the line itself for kinds without an end
};

class XrefFile {
 public:
  explicit XrefFile(std::string_view text);
  // The file read whole; nothing when it cannot be read.
  static std::optional<XrefFile> Read(const std::string& path);

  // The symbol lines of that name in their order. Prototypes (kind "P", listed last) count only
  // when asked for: they are where a name is declared, not defined.
  std::vector<XrefSymbol> Find(std::string_view name, bool withPrototypes) const;

 private:
  std::vector<std::string> files_;
  std::vector<std::string> symbols_;
};

// The lines first to last (1-based) of a text as a definition shows them; a line starting with
// "#" goes on over the lines its final backslashes continue it to.
std::vector<std::string> DefinitionText(const LineSource& lines, int first, int last);

}  // namespace mirel
