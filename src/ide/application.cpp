/*
 * Builds the process environment and wires the application object together. The constructor stores
 * its ports and hooks, then registers the commands, filling in the default program-running hooks
 * first. Documents are tracked in state_.windows as window/document pairs. OpenDocument and
 * CloseWindow keep that list, the MDI children and the document port in step, and a file that no
 * other window shows goes to the front of the recent-file list when it closes.
 * CurrentDispatchState and CurrentMenuState gather the flags and the optional hooks into
 * snapshots, treating an empty hook as false, zero or empty.
 */
#include "ide/application.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "ide/commands.h"
#include "ide/program_runner.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

// Each function member reaches the real process. getcwd fills a 4096-byte buffer and yields an
// empty string when it fails, for example on a longer path. chdir is never called for an empty
// directory. setenv overwrites any existing PATH.
Environment ProcessEnvironment(const std::string& programFile) {
  Environment env;
  env.programFile = programFile;
  env.programDir = DirName(programFile);
  env.channelPath = InstanceSocketPath();
  env.currentDirectory = [] {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
  };
  env.changeDirectory = [](const std::string& dir) { return !dir.empty() && ::chdir(dir.c_str()) == 0; };
  env.getPath = [] {
    const char* path = std::getenv("PATH");
    return path ? std::string(path) : std::string();
  };
  env.setPath = [](const std::string& value) { ::setenv("PATH", value.c_str(), 1); };
  return env;
}

Application::Application(Host& host, BlockAllocator& allocator, MdiClient& mdi,
                         DocumentPort& documents, SettingsPort& settings, Environment environment,
                         AppHooks hooks)
    : host_(host),
      mdi_(mdi),
      documents_(documents),
      settingsPort_(settings),
      env_(std::move(environment)),
      hooks_(std::move(hooks)),
      dispatch_(host, keys_),
      allocator_(allocator) {
  RegisterCommands();
}

Application::~Application() = default;

void Application::RegisterCommands() {
  // Empty hooks get the default program runners before the commands are registered, so those
  // commands find them set.
  if (!hooks_.runAndWait) hooks_.runAndWait = RunAndWait;
  if (!hooks_.start) hooks_.start = StartProgram;
  RegisterFileCommands(*this);
  RegisterProgramCommands(*this);
  RegisterHelpCommands(*this);

  DispatchHooks& h = dispatch_.Hooks();
  h.sendToTool = [this](CommandId id, std::intptr_t arg) {
    return hooks_.sendToTool ? hooks_.sendToTool(id, arg) : 1;
  };
  h.selectWindow = [this](int index) {
    auto children = mdi_.Children();
    // An index outside the children, including a negative one, is ignored; with three children,
    // index 3 does nothing.
    if (index >= 0 && index < static_cast<int>(children.size())) mdi_.Activate(children[index]);
  };
  h.openModule = [this](int module) {
    if (hooks_.openModule) hooks_.openModule(module);
  };
  // A menu command that nobody took is not silently dropped.
  h.defaultFrame = [this](CommandId id, std::intptr_t) {
    // Only an id found in the menu gets the status message, showing its plain text; any other id
    // returns 1 and shows nothing.
    const MenuItem* item = FindMenuItem(state_.menu, id);
    if (!item) return 1;
    StatusText(host_, Format("%s is not available yet", PlainMenuText(item->text).c_str()));
    return 0;
  };
}

// Maps the active MDI child back to its document by a linear search. 0 means either no child is
// active or the active child is not in the window list.
DocumentId Application::ActiveDocument() const {
  ChildId active = mdi_.Active();
  for (const auto& w : state_.windows)
    if (w.window == active) return w.document;
  return 0;
}

// The pointer points into state_.windows and goes stale once that vector changes, as with
// OpenDocument's push_back or CloseWindow's erase.
const DocumentWindow* Application::WindowOf(DocumentId doc) const {
  for (const auto& w : state_.windows)
    if (w.document == doc) return &w;
  return nullptr;
}

DocumentId Application::OpenDocument(const std::string& path) {
  // A path that is already open, compared without case, is only brought to the front. Opening
  // MAIN.C while main.c is shown activates that window and returns its id.
  for (const auto& w : state_.windows) {
    if (EqualNoCase(documents_.Name(w.document), path)) {
      mdi_.Activate(w.window);
      return w.document;
    }
  }
  state_.openingFile = true;
  DocumentId doc = documents_.Open(path);
  state_.openingFile = false;
  // A failed open, id 0, creates no window and no list entry.
  if (!doc) return 0;
  ChildId window = mdi_.CreateChild(ToLower(documents_.Name(doc)));
  state_.windows.push_back({window, doc});
  documents_.ShownIn(doc, window);
  return doc;
}

void Application::CloseWindow(ChildId window) {
  auto it = std::ranges::find_if(state_.windows, [&](const DocumentWindow& w) { return w.window == window; });
  if (it == state_.windows.end()) return;
  DocumentId doc = it->document;
  // The pair is erased before WindowOf is asked below, so that check sees only the other windows.
  state_.windows.erase(it);
  documents_.WindowClosed(window);
  mdi_.DestroyChild(window);
  if (WindowOf(doc)) return;  // another window still shows it
  // Internal documents never enter the recent-file list, and the name is read while the document
  // is still open.
  if (!documents_.Internal(doc)) RememberRecentFile(documents_.Name(doc));
  documents_.Close(doc);
}

void Application::RememberRecentFile(const std::string& path) {
  auto& recent = state_.recentFiles;
  // Any entry equal without case is removed first, so the path appears once, at the front. With
  // kRecentFileSlots at 4 and four entries already listed, a new path pushes the oldest one out.
  std::erase_if(recent, [&](const std::string& r) { return EqualNoCase(r, path); });
  recent.insert(recent.begin(), path);
  if (recent.size() > static_cast<size_t>(kRecentFileSlots)) recent.resize(kRecentFileSlots);
  SetRecentFileItems(state_.menu, recent);
}

void Application::UpdateFrameTitle() {
  std::string project = hooks_.projectName ? hooks_.projectName() : std::string();
  // The title is mirel, or mirel-<project> when the hook gives a non-empty name, lower-cased
  // either way.
  state_.frame.title = ToLower(project.empty() ? "mirel" : Format("%s-%s", "mirel", project.c_str()));
}

DispatchState Application::CurrentDispatchState() const {
  DispatchState s;
  s.debugging = state_.flags.debuggingActive;
  // An empty hook counts as false or zero, so a snapshot can be taken before every hook is set.
  s.toolActive = hooks_.toolActive && hooks_.toolActive();
  s.hasDocument = ActiveDocument() != 0;
  s.moduleCount = hooks_.moduleCount ? hooks_.moduleCount() : 0;
  return s;
}

MenuStateInput Application::CurrentMenuState() const {
  MenuStateInput in;
  if (DocumentId doc = ActiveDocument()) {
    in.hasDocument = true;
    in.documentName = documents_.Name(doc);
    in.readOnly = documents_.ReadOnly(doc);
    in.cSource = documents_.CSource(doc);
    in.modified = documents_.Modified(doc);
    in.selection = documents_.HasSelection(doc);
  }
  in.childActive = mdi_.Active() != 0;
  in.toolActive = hooks_.toolActive && hooks_.toolActive();
  in.toolExists = hooks_.toolExists && hooks_.toolExists();
  in.saveSettingsOnExit = state_.flags.saveSettingsOnExit;
  in.project = hooks_.projectName && !hooks_.projectName().empty();
  in.building = state_.flags.makeRunning;
  in.cmsDirectory = hooks_.cmsDirectory && hooks_.cmsDirectory();
  in.releases = hooks_.releases && hooks_.releases();
  in.debugging = state_.flags.debuggingActive;
  return in;
}

}  // namespace mirel
