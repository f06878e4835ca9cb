#pragma once
// Writing documents to files: the save command, the backup copy, the CMS identification line,
// and the clipboard written to a file.
#include <string>

#include "editor/document.h"
#include "editor/document_list.h"
#include "editor/editor_context.h"
#include "editor/file_status.h"

namespace mirel {

// Writes every line followed by CR LF, first removing its trailing blanks and tabs in the
// document too.
FileStatus WriteDocument(EditorContext& ctx, Document& doc, const std::string& path);
// The same for the open document of that name (message 4383 when there is none).
FileStatus WriteDocumentNamed(EditorContext& ctx, DocumentList& list, const std::string& name);
// The save command: 1 when the document is saved or needed no saving.
int SaveDocument(EditorContext& ctx, Document& doc);

// prog.c -> prog.~c, unit.pas -> unit.~pa, a name without extension gets ".~".
std::string BackupName(const std::string& path);
// Moves a plain file (when it exists) to its backup name, replacing an older backup.
int MakeBackup(EditorContext& ctx, const std::string& path);
// Sets the date of a CMS identification line (and the flag 0x200) when the document has one.
void RefreshCmsLine(Document& doc);

// Command 1126: the internal clipboard's text, line feeds as CR LF, into a file.
int WriteClipboardToFile(EditorContext& ctx, const std::string& path);

}  // namespace mirel
