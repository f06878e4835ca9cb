/*
 * Reads two files, compares their lines and turns the changes into output. That output is either a
 * change list for callers that want records, or an edit script written to the output file, with a
 * checksum trailer when a patch is asked for. FilePair owns the bytes that its line views point
 * into, which is why it cannot be copied.
 */
#include "diff/compare_files.h"

#include "diff/edit_script.h"
#include "diff/file_checksum.h"
#include "diff/line_diff.h"
#include "diff/patch_script.h"
#include "platform/paths.h"
#include "shell/messages.h"

namespace mirel {

bool FilePair::Load(const std::string& name1, const std::string& name2) {
  if (IsDirectory(name1) || IsDirectory(name2)) return false;
  std::optional<std::string> one = ReadFileBytes(name1), two = ReadFileBytes(name2);
  if (!one || !two) return false;
  bytes1_ = std::move(*one);
  bytes2_ = std::move(*two);
  // Splitting after the move keeps the views pointing into the members' own bytes.
  lines1_ = SplitLines(bytes1_);
  lines2_ = SplitLines(bytes2_);
  return true;
}

void DescribeChanges(std::vector<ChangeRecord>& changes, const TextLines& file2,
                     const DiffOptions& options) {
  for (ChangeRecord& change : changes) {
    if (options.keepInsertedText) {
      change.insertedText.clear();
      for (int j = change.start2; j < change.start2 + change.inserted; ++j) {
        // Inserted lines are joined with newlines and get no final newline.
        if (j > change.start2) change.insertedText += '\n';
        change.insertedText += file2.lines[j];
      }
    }
    if (options.mergeInteractively) {
      // The merge writes these into a patch script, which ends at the line "@".
      change.deleteCommand = DeleteCommand(change);
      change.insertCommand = InsertCommand(change, file2, LastLine::Marked);
    }
  }
}

int Compare(DiffRequest& request, Host& host) {
  DiffOptions options = request.options;
  if (options.generatePatch) {
    // A patch is always built from an exact comparison and written as a script, whatever else the
    // form asked for.
    options.ignoreSpaces = options.ignoreCase = options.changeList = false;
  }
  FilePair files;
  if (!files.Load(request.file1, request.file2)) return kUnreadable;
  std::vector<ChangeRecord> changes;
  int result = CompareLines(files.Lines1(), files.Lines2(),
                            {options.ignoreCase, options.ignoreSpaces}, changes);
  if (result == kInternalFailure) {
    InternalError(host, kClassTableFull);
    return result;
  }
  if (options.changeList) {
    DescribeChanges(changes, files.Lines2(), options);
    request.changes = std::move(changes);
    // The change list is handed back instead of written, and nothing goes to request.output.
    return result;
  }
  std::string out;
  if (options.generatePatch) {
    out = EditScriptOf(changes, files.Lines2(), LastLine::Marked);
    out += PatchTrailer(Checksum(files.Bytes1()), Checksum(files.Bytes2()));
  } else {
    out = EditScriptOf(changes, files.Lines2(), LastLine::Bare);
  }
  // A failed write gives 2, as an unreadable file does.
  if (!WriteFileBytes(request.output, out)) return kUnreadable;
  return result;
}

}  // namespace mirel
