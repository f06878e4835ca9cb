#pragma once
// Edit scripts: "d%d %d" deletes lines of file 1, "a%d %d" followed by its lines inserts lines
// of file 2; every number refers to file 1 as it was before any command.
#include <optional>
#include <string>
#include <vector>

#include "diff/diff_request.h"
#include "diff/line_equality.h"
#include "diff/text_lines.h"

namespace mirel {

// How the last line of a file 2 without a final line end is written. Bare: without a line end,
// so the script ends inside it (edit scripts, CMS texts). Marked: with a line end, and the
// command line carries kNoLineEndMark after its count (patch scripts, which end at the line
// "@"). Appliers that skip the rest of a command line still read marked scripts.
enum class LastLine { Bare, Marked };
inline constexpr const char* kNoLineEndMark = "noeol";

// "d%d %d\n" of a change, or "" when it deletes nothing.
std::string DeleteCommand(const ChangeRecord& change);
// "a%d %d\n" and the inserted lines of file 2, or "" when it inserts nothing.
std::string InsertCommand(const ChangeRecord& change, const TextLines& file2, LastLine last);
std::string EditScriptOf(const std::vector<ChangeRecord>& changes, const TextLines& file2,
                         LastLine last);

// The edit script that turns from into to (empty when they are equal under the rule); nothing
// when the class table is full.
std::optional<std::string> EditScript(const TextLines& from, const TextLines& to,
                                      LineRule rule = {});

}  // namespace mirel
