#include "editor/normalize.h"

#include "editor/document.h"
#include "editor/document_file.h"
#include "editor/document_save.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

int NormalizeFile(EditorContext& ctx, const std::string& name) {
  const std::string path = AbsolutePath(name);
  // A missing file would read as a new, empty one; there is nothing to normalize.
  if (!FileExists(path)) {
    ErrorBox(ctx.host, FormatText(4036, path.c_str()));
    return 0;
  }
  Document doc(ctx.allocator, path);
  if (!OpenIntoDocument(ctx, doc, path)) return 0;
  // Cutting long lines is part of normalizing (the cut was reported): no question about it.
  doc.DropFlags(kDocDiffersFromFile);
  doc.flags |= kDocModified;
  return SaveDocument(ctx, doc);
}

}  // namespace mirel
