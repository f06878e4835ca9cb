#include "editor/document_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "editor/edit_primitives.h"
#include "editor/line_reader.h"
#include "platform/paths.h"
#include "platform/special_files.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// The first line of every CMS file.
constexpr std::string_view kCmsSignature = "This is a CMS file. Do NOT edit!";

// Reads the file's lines into the ring before `before`.
ReadOutcome ReadLines(EditorContext& ctx, Document& doc, const std::string& path,
                      LineRecord* before) {
  ReadOutcome out;
  // A device could be read for ever, a FIFO would block: only files are read.
  out.notAFile = SpecialFileKind(path);
  if (!out.notAFile.empty()) {
    out.status = kFileOpenFailed;
    out.openError = EINVAL;
    return out;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    out.status = kFileOpenFailed;
    out.openError = errno;
    return out;
  }
  doc.flags |= kDocDiffersFromFile;
  {
    LineReader reader(ctx.allocator, fd);
    out.status = reader.Ready() ? kFileOk : kFileNoMemory;
    while (out.status == kFileOk) {
      out.status = reader.Next();
      if (out.status != kFileOk) break;
      LineRecord* line = NewLineRecord(ctx.allocator, reader.Line());
      if (!line) {
        out.status = kFileNoMemory;
        break;
      }
      doc.Link(line, before);
      ++out.lines;
    }
    out.cutLines = reader.CutLines();
  }
  ::close(fd);
  return out;
}

void ReportCutLines(EditorContext& ctx, const std::string& path, int cut) {
  ErrorBox(ctx.host, ToLower(FormatText(4552, path.c_str(), cut)));
}

// Messages for a read that did not reach the end of the file. A file that exists but cannot be
// opened is not a new file: saving its empty document must ask first (flag 4).
void ReportReadFailure(EditorContext& ctx, Document& doc, const std::string& path,
                       const ReadOutcome& out) {
  if (!out.notAFile.empty())
    ErrorBox(ctx.host, NotAFileText(path, out.notAFile));
  else if (out.status == kFileNoMemory)
    NoMemory(ctx.host);
  else
    ErrorBox(ctx.host, Format("%s:\n%s", path.c_str(), Text(141)));
  doc.flags |= kDocDiffersFromFile;
}

}  // namespace

int ReloadNow(EditorContext& ctx, Document& doc) {
  // A file deleted meanwhile would read as an empty new file: keep the text instead.
  if (!FileExists(doc.name)) {
    ErrorBox(ctx.host, FormatText(4036, doc.name.c_str()));
    return 0;
  }
  doc.flags = 0;
  Position& caret = doc.Editing().caret;
  const int lineNumber = doc.LineNumber(caret.line);
  const int column = caret.column;
  int result = OpenIntoDocument(ctx, doc, doc.name);
  Position& after = doc.Editing().caret;
  after.line = doc.LineAt(lineNumber);
  after.column = std::min(column, static_cast<int>(after.line->length));
  return result;
}

ReadOutcome ReadFileIntoDocument(EditorContext& ctx, Document& doc, const std::string& path) {
  doc.Clear();
  ReadOutcome out = ReadLines(ctx, doc, path, doc.Head());
  if (out.status == kFileOpenFailed) return out;
  doc.fileTime = FileTime(path);
  if (out.status == kFileEnd) {
    if (out.cutLines == 0)
      doc.DropFlags(kDocDiffersFromFile);
    else
      ReportCutLines(ctx, path, out.cutLines);
  }
  return out;
}

int OpenIntoDocument(EditorContext& ctx, Document& doc, const std::string& name) {
  const std::string path = AbsolutePath(name);
  ReadOutcome out = ReadFileIntoDocument(ctx, doc, path);
  int result = 1;
  if (out.status == kFileOpenFailed && out.openError != ENOENT) {
    ReportReadFailure(ctx, doc, path, out);
    result = 0;
  } else if (out.status == kFileNoMemory || out.status == kFileFailed) {
    ReportReadFailure(ctx, doc, path, out);
    result = 0;
  }
  doc.DropFlags(kDocModified);
  doc.name = path;
  // An edited CMS file loses its history: it is shown, never edited.
  if (!doc.Empty() && doc.First()->Text() == kCmsSignature) {
    doc.flags |= kDocReadOnly;
    StatusText(ctx.host, Format("%s is a CMS file: read only", path.c_str()));
  }
  if (ctx.chooseLanguage) ctx.chooseLanguage(doc, Extension(path));
  doc.ResetAllPositions();
  return result;
}

Document* OpenDocument(EditorContext& ctx, DocumentList& list, const std::string& name) {
  const std::string path = AbsolutePath(name);
  if (path.find(".EXE") != std::string::npos) {
    if (ctx.openExecutable) ctx.openExecutable(path);
    return nullptr;
  }
  if (Document* open = list.Find(path, false)) return open;
  Document* doc = list.Find(path, true);
  if (!doc) {
    NoMemory(ctx.host);
    return nullptr;
  }
  OpenIntoDocument(ctx, *doc, path);
  return doc;
}

int InsertFile(EditorContext& ctx, Document& doc, const std::string& name) {
  if (RefusedReadOnly(ctx, doc)) return 0;
  const std::string path = AbsolutePath(name);
  const bool differed = doc.Has(kDocDiffersFromFile);
  PositionSet& editing = doc.Editing();
  LineRecord* before = editing.caret.line;
  ReadOutcome out = ReadLines(ctx, doc, path, before);
  if (out.status == kFileOpenFailed) {
    if (out.openError == ENOENT)
      ErrorBox(ctx.host, FormatText(4036, path.c_str()));
    else
      ReportReadFailure(ctx, doc, path, out);
    return 0;
  }
  if (out.status != kFileEnd)
    ReportReadFailure(ctx, doc, path, out);
  else if (out.cutLines > 0)
    ReportCutLines(ctx, path, out.cutLines);
  else if (!differed)
    doc.DropFlags(kDocDiffersFromFile);
  if (out.lines > 0) {
    LineRecord* first = before;
    for (int i = 0; i < out.lines; ++i) first = first->prev;
    editing.anchor = {first, 0};
    editing.caret = {before, 0};
    doc.MarkModified(kRedrawAll);
  }
  StatusText(ctx.host, FormatText(4388, out.lines));
  return out.status == kFileEnd ? 1 : 0;
}

int Reload(EditorContext& ctx, Document& doc) {
  if (doc.Has(kDocInternalBuffer)) {
    ErrorBox(ctx.host, 4050);
    return 0;
  }
  if (!AskYesNo(ctx.host, 4051)) return 0;
  return ReloadNow(ctx, doc);
}

int CheckForChanges(EditorContext& ctx, DocumentList& list, Document* active) {
  int changed = 0;
  bool activated = false;
  for (const auto& doc : list.All()) {
    if (doc->name == kInternalBufferName) continue;
    std::int64_t now = FileTime(doc->name);
    if (now == doc->fileTime || now == 0) continue;
    doc->fileTime = now;  // each change is asked about once
    ++changed;
    if (!AskYesNo(ctx.host, FormatText(1202, doc->name.c_str()))) continue;
    if (ctx.activateDocument) ctx.activateDocument(*doc);
    activated = true;
    ReloadNow(ctx, *doc);
  }
  if (activated && active && ctx.activateDocument) ctx.activateDocument(*active);
  return changed;
}

int ToggleReadOnly(EditorContext& ctx, Document& doc) {
  const bool readOnly = doc.Has(kDocReadOnly);
  if (!AskYesNo(ctx.host, readOnly ? Text(427) : "Setting file to read only")) return 0;
  doc.flags ^= kDocReadOnly;
  return 1;
}

Document* NewFile(EditorContext& ctx, DocumentList& list) {
  std::optional<std::string> name = ctx.host.AskText(Text(5110), Text(426), "");
  if (!name || name->empty()) return nullptr;
  return OpenDocument(ctx, list, *name);
}

}  // namespace mirel
