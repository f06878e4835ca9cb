#pragma once
// A text as the comparison sees it: its lines without their line feeds, and whether the last
// line had one. A carriage return before the line feed stays part of the line, so a text made
// of the lines and their ends comes back byte for byte.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

struct TextLines {
  std::vector<std::string_view> lines;
  bool finalLineEnd = true;

  int Count() const { return static_cast<int>(lines.size()); }
  // The last line of a text without a final line end: it never equals a line that has one,
  // or an edit script could not give the text back exactly.
  bool Incomplete(int i) const { return !finalLineEnd && i + 1 == Count(); }
};

// The lines of bytes; the views point into bytes.
TextLines SplitLines(std::string_view bytes);
// Lines held elsewhere (the views point into them).
TextLines LinesOf(const std::vector<std::string>& lines, bool finalLineEnd = true);

std::optional<std::string> ReadFileBytes(const std::string& name);
bool WriteFileBytes(const std::string& name, std::string_view bytes);
// Writes a new file next to name and renames it over name, so that name holds either its old
// bytes or all the new ones, never a part; an existing file keeps its permissions.
bool ReplaceFileBytes(const std::string& name, std::string_view bytes);

}  // namespace mirel
