// Closing the frame: the debug session, unsaved documents, then settings and temporary files.
#include <algorithm>

#include "ide/application.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "shell/messages.h"

namespace mirel {

namespace {

// RunForm's answer is compared with kSaveAll and kForget; Cancel or any other answer keeps the
// frame open.
constexpr int kModifiedList = 10, kSaveAll = 3, kForget = 4;

Form ModifiedFilesForm(const std::vector<std::string>& names) {
  Form form;
  form.title = "Modified files";
  FormControl list{.id = kModifiedList, .kind = FormControl::List};
  list.items = names;
  form.Add(list);
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "&Cancel"});
  form.Add({.id = kSaveAll, .kind = FormControl::Button, .text = "&Save all"});
  form.Add({.id = kForget, .kind = FormControl::Button, .text = "&Forget"});
  return form;
}

}  // namespace

bool Application::MayClose() {
  if (state_.flags.debuggingActive) {
    // If the user refuses, the frame stays open and the debug session keeps running.
    if (!AskYesNo(host_, 31)) return false;
    if (hooks_.endDebugSession) hooks_.endDebugSession();
    state_.flags.debuggingActive = false;
    RemoveDebugMenu(state_.menu);
  }
  // The tool is asked only when toolExists reports one.
  if (hooks_.toolExists && hooks_.toolExists() && hooks_.toolMayClose && !hooks_.toolMayClose())
    return false;
  if (hooks_.otherWindowsMayClose && !hooks_.otherWindowsMayClose()) return false;

  std::vector<DocumentId> modified;
  for (const auto& w : state_.windows) {
    DocumentId doc = w.document;
    // A document shown in several windows is listed once; internal documents are never offered for
    // saving.
    if (documents_.Modified(doc) && !documents_.Internal(doc) && std::ranges::find(modified, doc) == modified.end())
      modified.push_back(doc);
  }
  if (modified.empty()) return true;
  std::vector<std::string> names;
  for (DocumentId doc : modified) names.push_back(ToLower(documents_.Name(doc)));
  Form form = ModifiedFilesForm(names);
  switch (host_.RunForm(form)) {
    case kSaveAll:
      for (DocumentId doc : modified)
        if (!documents_.Save(doc)) return false;
      return true;
    case kForget:
      return true;
    default:
      return false;
  }
}

bool Application::OnClose() {
  state_.phase = StartPhase::Closing;
  // The phase reads Closing while MayClose asks its questions and returns to Running when closing
  // is refused.
  if (!MayClose()) {
    state_.phase = StartPhase::Running;
    return false;
  }
  // The frame geometry is copied into the settings even when saveSettingsOnExit is off.
  state_.settings.frameX = state_.frame.x;
  state_.settings.frameY = state_.frame.y;
  state_.settings.frameCX = state_.frame.cx;
  state_.settings.frameCY = state_.frame.cy;
  state_.settings.frameZoomed = state_.frame.zoomed ? 1 : 0;
  if (state_.flags.saveSettingsOnExit) SaveSettings();
  if (state_.flags.helpUsed) host_.QuitHelp();
  temps_.DeleteAll();
  state_.frame.ended = true;
  state_.phase = StartPhase::Ended;
  return true;
}

void Application::SaveSettings() {
  Settings& s = state_.settings;
  s.openFiles = OpenWindowList();
  DocumentId active = ActiveDocument();
  // When no document is active, or the active one is internal, an empty current file is saved.
  s.currentFile = active && !documents_.Internal(active) ? documents_.Name(active) : std::string();
  s.currentDir = state_.currentDir;
  settingsPort_.Save(s);
}

}  // namespace mirel
