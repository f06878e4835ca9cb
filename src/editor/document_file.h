#pragma once
// Reading files into documents: open, insert at the caret, reload, new file, the check for
// files changed on disk, and the read-only switch.
#include <string>

#include "editor/document.h"
#include "editor/document_list.h"
#include "editor/editor_context.h"
#include "editor/file_status.h"

namespace mirel {

struct ReadOutcome {
  FileStatus status = kFileEnd;
  int lines = 0;      // lines put into the document
  int cutLines = 0;   // cuts of lines longer than the reader takes
  int openError = 0;  // errno when the file could not be opened
  std::string notAFile;  // what the path names when it is no file ("a directory", ...)
};

// Empties the document and reads the file into it (the flag 4 stays set when reading failed
// or lines were cut; cut lines are reported with message 4552).
ReadOutcome ReadFileIntoDocument(EditorContext& ctx, Document& doc, const std::string& path);
// Reads a file into the document, which takes its name, language and fresh positions. A file
// that does not exist gives an empty document (a new file). 0 when reading failed.
int OpenIntoDocument(EditorContext& ctx, Document& doc, const std::string& name);
// The open document of that name, or a new one read from the file. A name containing ".EXE"
// goes to the debugger instead (null).
Document* OpenDocument(EditorContext& ctx, DocumentList& list, const std::string& name);
// Command 1139: the file's lines go before the caret line and become the selection.
int InsertFile(EditorContext& ctx, Document& doc, const std::string& name);
// Command 1151: asks, then reads the file again; the caret keeps its line number and column.
int Reload(EditorContext& ctx, Document& doc);
// Reads the file again without asking (a version-control get has just rewritten it); the caret
// keeps its line number and column. A file that vanished keeps the text and reports 4036.
int ReloadNow(EditorContext& ctx, Document& doc);
// Compares each file's time with the one recorded and offers to reload changed files; active
// is brought back to the front afterwards. The number of changed files.
int CheckForChanges(EditorContext& ctx, DocumentList& list, Document* active);
// Command 1108: asks, then switches the read-only flag (the file on disk is not touched).
int ToggleReadOnly(EditorContext& ctx, Document& doc);
// Command 1101: asks for a name and opens it.
Document* NewFile(EditorContext& ctx, DocumentList& list);

}  // namespace mirel
