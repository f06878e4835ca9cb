#include "editor/normalize.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "editor/document.h"
#include "editor/document_file.h"
#include "editor/document_save.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// Without a backup, a write that fails half-way would leave a cut-off file and no other copy
// (there is no editor window keeping the text). The text goes to a temporary file beside the
// file, which then takes its place with its permissions.
int ReplaceThroughTemporaryFile(EditorContext& ctx, Document& doc) {
  struct stat st {};
  if (::stat(doc.name.c_str(), &st) != 0) return 0;
  std::string temp = MakeTempFile(DirName(doc.name), "." + BaseName(doc.name) + ".");
  if (temp.empty()) {
    ErrorBox(ctx.host, FormatText(1154, doc.name.c_str()));
    return 0;
  }
  RefreshCmsLine(doc);
  if (WriteDocument(ctx, doc, temp) != kFileOk) {
    ::unlink(temp.c_str());
    return 0;
  }
  ::chmod(temp.c_str(), st.st_mode & 07777);
  if (std::rename(temp.c_str(), doc.name.c_str()) != 0) {
    ::unlink(temp.c_str());
    ErrorBox(ctx.host, FormatText(1154, doc.name.c_str()));
    return 0;
  }
  return 1;
}

}  // namespace

int NormalizeFile(EditorContext& ctx, const std::string& name) {
  std::string path = AbsolutePath(name);
  // A missing file would read as a new, empty one; there is nothing to normalize.
  if (!FileExists(path)) {
    ErrorBox(ctx.host, FormatText(4036, path.c_str()));
    return 0;
  }
  // A link is followed, so that the file it names is the one replaced.
  std::error_code ec;
  std::string target = std::filesystem::canonical(path, ec).string();
  if (!ec) path = target;
  Document doc(ctx.allocator, path);
  if (!OpenIntoDocument(ctx, doc, path)) return 0;
  // Cutting long lines is part of normalizing (the cut was reported): no question about it.
  doc.DropFlags(kDocDiffersFromFile);
  doc.flags |= kDocModified;
  if (ctx.Flag(kMakeBackups)) return SaveDocument(ctx, doc);
  return ReplaceThroughTemporaryFile(ctx, doc);
}

}  // namespace mirel
