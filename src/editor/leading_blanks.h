#pragma once
// Commands 1189 and 1190: the leading blanks of every line as tabs or as spaces.
#include "editor/document.h"
#include "editor/editor_context.h"

namespace mirel {

int SpacesToTabs(EditorContext& ctx, Document& doc);
int TabsToSpaces(EditorContext& ctx, Document& doc);

}  // namespace mirel
