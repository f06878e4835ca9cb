// mirelc normalize [--backup] FILE...: each file read into a document and saved as the editor
// saves it.
#include <iostream>

#include "app/mirelc_commands.h"
#include "editor/editor_context.h"
#include "editor/normalize.h"
#include "shell/allocator.h"

namespace mirel {

int NormalizeCommand(Host& host, const McOptions& o) {
  for (const auto& flag : o.flags) {
    if (flag != "--backup") {
      std::cerr << "mirelc normalize: unknown option " << flag << "\n";
      return 2;
    }
  }
  if (o.args.empty()) {
    std::cerr << "usage: mirelc normalize [--backup] FILE...\n";
    return 2;
  }
  BlockAllocator allocator(&host);
  EditorContext ctx(host, allocator);
  ctx.editorFlags = o.Has("--backup") ? kMakeBackups : 0;
  int failed = 0;
  for (const auto& name : o.args)
    if (!NormalizeFile(ctx, name)) ++failed;
  return failed ? 1 : 0;
}

}  // namespace mirel
