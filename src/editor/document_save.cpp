/*
 * Writes documents and the clipboard to files. SaveDocument drives a save: it refuses the internal
 * buffer and skips an unmodified document. It then confirms a document that differs from its file
 * and runs the optional pre-save check. Next it moves the old file to its backup name, stamps the
 * CMS line and calls WriteDocument. WriteDocument changes the document itself, since it strips
 * trailing blanks in the line records before writing them.
 */
#include "editor/document_save.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "editor/file_writer.h"
#include "editor/visual_width.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/date_text.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// Counts back from the end over blanks and removes them in place, then moves positions beyond the
// new end. For example "ab  " keeps 2 and removes 2, and a caret at column 4 ends at column 2.
void RemoveTrailingBlanks(Document& doc, LineRecord* line) {
  int keep = line->length;
  while (keep > 0 && IsBlank(line->Chars()[keep - 1])) --keep;
  if (keep == line->length) return;
  int removed = line->length - keep;
  doc.Splice(line, keep, removed, "");
  doc.FixDeleted(line, keep, removed);
}

// Shows the wait cursor for the rest of a save and turns it off again on every return path.
struct WaitCursor {
  explicit WaitCursor(Host& h) : host(h) { host.SetWaitCursor(true); }
  ~WaitCursor() { host.SetWaitCursor(false); }
  Host& host;
};

}  // namespace

FileStatus WriteDocument(EditorContext& ctx, Document& doc, const std::string& path) {
  FileWriter writer(ctx.host, ctx.allocator);
  FileStatus status = writer.Open(path);
  if (status != kFileOk) return status;
  PositionSet& editing = doc.Editing();
  const int caretColumn = editing.caret.column;
  // A line that fails to write stops the loop, but Close still runs and its status is the one
  // returned.
  for (LineRecord* line = doc.First(); line != doc.Head(); line = line->next) {
    RemoveTrailingBlanks(doc, line);
    if (!writer.PutLine(line->Text())) break;
  }
  status = writer.Close();
  // The active view's caret and desired column stay within a line that lost its blanks.
  const int length = editing.caret.line->length;
  if (caretColumn > length || editing.desiredColumn > length) {
    editing.caret.column = editing.desiredColumn = length;
    editing.redraw |= kRedrawAll;
  }
  if (status != kFileOk) return status;
  // The new file time is recorded so that CheckForChanges does not take this save for a change
  // made elsewhere.
  doc.fileTime = FileTime(path);
  if (ctx.deleteAutosaveCopy) ctx.deleteAutosaveCopy(doc);
  return kFileOk;
}

FileStatus WriteDocumentNamed(EditorContext& ctx, DocumentList& list, const std::string& name) {
  Document* doc = list.Find(name, false);
  if (!doc) {
    ErrorBox(ctx.host, FormatText(4383, name.c_str()));
    return kFileFailed;
  }
  return WriteDocument(ctx, *doc, name);
}

// Only the base name is searched for a dot, so dots in directory names are left alone. With
// "/src/prog.c" the base is "prog.c" and the dot is at 4. That gives at = 11 - 6 + 4 = 9 and the
// result "/src/prog.~c". At most two extension characters are kept.
std::string BackupName(const std::string& path) {
  std::string base = BaseName(path);
  std::size_t dot = base.rfind('.');
  if (dot == std::string::npos) return path + ".~";
  std::size_t at = path.size() - base.size() + dot;
  return path.substr(0, at) + ".~" + path.substr(at + 1, 2);
}

int MakeBackup(EditorContext& ctx, const std::string& path) {
  // Only a plain file is moved: never a directory, a device or the link to another file.
  struct stat st {};
  // A missing path or a path that is no regular file needs no backup; that is success, not
  // failure.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 1;
  std::string backup = BackupName(path);
  // rename replaces an older backup in one step, so the file is never without a copy.
  if (std::rename(path.c_str(), backup.c_str()) != 0) {
    ErrorBox(ctx.host, FormatText(1154, backup.c_str()));
    return 0;
  }
  return 1;
}

// Only the first line that starts with the marker is used. On it, the text between the ':' after
// "$D" and the next '$' is overwritten with the current date. If any of the three is missing, the
// flag is still set but the line is unchanged.
void RefreshCmsLine(Document& doc) {
  const std::string_view marker = Text(3999);
  doc.DropFlags(kDocCmsLine);
  for (LineRecord* line = doc.First(); line != doc.Head(); line = line->next) {
    std::string_view text = line->Text();
    if (text.substr(0, marker.size()) != marker) continue;
    doc.flags |= kDocCmsLine;
    std::size_t date = text.find("$D");
    std::size_t colon = date == std::string_view::npos ? date : text.find(':', date + 2);
    std::size_t end = colon == std::string_view::npos ? colon : text.find('$', colon + 1);
    if (end == std::string_view::npos) return;
    std::string stamp = DateTimeText();
    // The field keeps its size, so the line's length never changes. With the colon at 10 and the
    // '$' at 30, room is 19 characters.
    std::size_t room = end - colon - 1;
    stamp.resize(room, ' ');  // blanks up to the "$"; a field too short for the date cuts it
    std::memcpy(line->Chars() + colon + 1, stamp.data(), room);
    return;
  }
}

int SaveDocument(EditorContext& ctx, Document& doc) {
  if (doc.Has(kDocInternalBuffer)) {
    ErrorBox(ctx.host, 4050);
    return 0;
  }
  if (!doc.Has(kDocModified)) return 1;
  WaitCursor wait(ctx.host);
  if (doc.Has(kDocDiffersFromFile)) {
    // The confirmation is asked once; the flag is dropped so later saves write without asking.
    if (!AskYesNo(ctx.host, 4551)) return 0;
    doc.DropFlags(kDocDiffersFromFile);
  }
  if (doc.language && ctx.Flag(kCheckBeforeSave) && ctx.checkBeforeSave) {
    std::string problem = ctx.checkBeforeSave(doc);
    if (!problem.empty() && !AskYesNo(ctx.host, FormatText(290, problem.c_str()))) return 0;
  }
  struct stat before {};
  // The mode is read before the file is moved, so chmod can give it back to the new file after the
  // write.
  const bool plainFile = ::lstat(doc.name.c_str(), &before) == 0 && S_ISREG(before.st_mode);
  const bool backedUp = plainFile && ctx.Flag(kMakeBackups);
  if (backedUp && !MakeBackup(ctx, doc.name)) return 0;
  RefreshCmsLine(doc);
  FileStatus status = WriteDocument(ctx, doc, doc.name);
  if (status != kFileOk) {
    // Nothing was written over the old text: put it back under its name. After a failed
    // write the backup keeps it.
    if (backedUp && !FileExists(doc.name))
      std::rename(BackupName(doc.name).c_str(), doc.name.c_str());
    return 0;
  }
  // A file that was moved to its backup comes back with its permissions.
  if (backedUp) ::chmod(doc.name.c_str(), before.st_mode & 07777);
  // The modified flag is cleared only after a write that succeeded.
  doc.DropFlags(kDocModified);
  return 1;
}

// Each part between line feeds is written as one line. A final line feed adds no empty line: "a\n"
// writes one line, "\n\n" writes two empty ones.
int WriteClipboardToFile(EditorContext& ctx, const std::string& path) {
  if (ctx.clipboard.Empty()) {
    StatusText(ctx.host, Text(4566));
    return 0;
  }
  FileWriter writer(ctx.host, ctx.allocator);
  if (writer.Open(path) != kFileOk) return 0;
  std::string text = ctx.clipboard.Text();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (!writer.PutLine(std::string_view(text).substr(start, end - start))) break;
    start = end + 1;
  }
  return writer.Close() == kFileOk ? 1 : 0;
}

}  // namespace mirel
