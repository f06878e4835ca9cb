/*
 * Turns a list of changes into an edit script: for each change, in file order, a delete command
 * comes first and then an insert command followed by the inserted lines of file 2. EditScript runs
 * the line comparison first and gives nothing when that fails.
 */
#include "diff/edit_script.h"

#include "diff/line_diff.h"
#include "shell/catalogue.h"

namespace mirel {

std::string DeleteCommand(const ChangeRecord& change) {
  if (change.deleted == 0) return "";
  return Format("d%d %d\n", change.firstDeleted, change.deleted);
}

std::string InsertCommand(const ChangeRecord& change, const TextLines& file2, LastLine last) {
  if (change.inserted == 0) return "";
  int end = change.start2 + change.inserted;
  bool endsIncomplete = file2.Incomplete(end - 1);
  // The insert position is the file 1 line after which the lines go, counted before any command.
  // For example, start1 = 4 and deleted = 2 inserting 3 lines gives "a6 3".
  std::string out = Format("a%d %d", change.start1 + change.deleted, change.inserted);
  if (endsIncomplete && last == LastLine::Marked) out += std::string(" ") + kNoLineEndMark;
  out += '\n';
  for (int j = change.start2; j < end; ++j) {
    out += file2.lines[j];
    // Only the last line of a file 2 that lacks its final line end, written Bare, goes out without
    // a line end, so the script ends inside that line.
    if (!(endsIncomplete && last == LastLine::Bare && j == end - 1)) out += '\n';
  }
  return out;
}

std::string EditScriptOf(const std::vector<ChangeRecord>& changes, const TextLines& file2,
                         LastLine last) {
  std::string out;
  for (const ChangeRecord& change : changes) {
    out += DeleteCommand(change);
    out += InsertCommand(change, file2, last);
  }
  return out;
}

std::optional<std::string> EditScript(const TextLines& from, const TextLines& to, LineRule rule) {
  std::vector<ChangeRecord> changes;
  if (CompareLines(from, to, rule, changes) == kInternalFailure) return std::nullopt;
  // Plain edit scripts use the Bare form; only patch scripts need the marked one.
  return EditScriptOf(changes, to, LastLine::Bare);
}

}  // namespace mirel
