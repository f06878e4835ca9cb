#pragma once
// Before a build: modified documents are saved at once when the settings ask for it, else
// offered in the "Modified files" form.
#include <functional>

#include "editor/document_list.h"
#include "editor/editor_context.h"

namespace mirel {

// True when the build may go on: every modified document that is not read-only was saved, or
// the user chose to forget them. resourceEditorMayClose, when set, is asked first and may refuse.
bool SettleModifiedDocuments(EditorContext& editor, DocumentList& documents,
                             const std::function<bool()>& resourceEditorMayClose = {});

}  // namespace mirel
