/*
 * Decides before a build whether modified documents may stay as they are. The resource editor is
 * asked first. Then the modified, writable, non-internal documents are collected and either saved
 * at once under kSaveBeforeBuild, or listed in a form whose Save all, Forget and Cancel buttons
 * choose what happens.
 */
#include "project/build_settle.h"

#include "editor/document_save.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "shell/settings.h"

namespace mirel {
namespace {

constexpr int kModifiedList = 10, kSaveAll = 3, kForget = 4;

}  // namespace

bool SettleModifiedDocuments(EditorContext& editor, DocumentList& documents,
                             const std::function<bool()>& resourceEditorMayClose) {
  if (resourceEditorMayClose && !resourceEditorMayClose()) return false;
  std::vector<Document*> modified;
  for (const auto& d : documents.All())
    if (d->Has(kDocModified) && !d->Has(kDocReadOnly) && !d->Has(kDocInternalBuffer))
      modified.push_back(d.get());
  if (modified.empty()) return true;
  if (!editor.Flag(kSaveBeforeBuild)) {
    Form form;
    form.title = "Modified files";
    FormControl list{.id = kModifiedList, .kind = FormControl::List};
    for (Document* d : modified) list.items.push_back(ToLower(d->name));
    form.Add(list);
    form.Add({.id = kSaveAll, .kind = FormControl::Button, .text = "Save all"});
    form.Add({.id = kForget, .kind = FormControl::Button, .text = "Forget"});
    form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
    int pressed = editor.host.RunForm(form);
    // Forget lets the build run on the text already on disk; Cancel, or closing the form any other
    // way, stops the build.
    if (pressed == kForget) return true;
    if (pressed != kSaveAll) return false;
  }
  // Saving stops at the first document that fails, and the build is then refused.
  for (Document* d : modified)
    if (!SaveDocument(editor, *d)) return false;
  return true;
}

}  // namespace mirel
