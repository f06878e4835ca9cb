// The Search menu's commands on documents and on files, and the options they keep in the settings.
#include "editor/search_commands.h"
#include "editor/view_input.h"
#include "ide/session.h"
#include "platform/paths.h"
#include "project/project_defaults.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

void Session::ConnectSearch() {
  findInFiles_ = std::make_unique<FindInFiles>(editor_.ctx, editor_.documents);
  // Jumps to a line (a result here, a diagnostic of the build) show their file in a window.
  editor_.ctx.showFile = [this](const std::string& path) { app_->OpenDocument(path); };
  auto loaded = app_->Hooks().settingsLoaded;
  app_->Hooks().settingsLoaded = [this, loaded](const Settings& s) {
    if (loaded) loaded(s);
    search_.flags = RestoredFindFlags(s.findFlags);
    findInFiles_->request.options = s.grep;
  };
  // Searching again needs something to search for.
  auto menuUpdate = app_->Hooks().menuUpdate;
  app_->Hooks().menuUpdate = [this, menuUpdate](MenuBar& menu) {
    if (menuUpdate) menuUpdate(menu);
    if (search_.text.empty()) {
      SetGreyed(menu, 1135, true);
      SetGreyed(menu, 1136, true);
    }
  };

  // The options go back to the settings as soon as a dialog changed them.
  auto keepOptions = [this] {
    app_->State().settings.findFlags = search_.flags;
    app_->State().settings.grep = findInFiles_->request.options;
  };
  auto wordAtCaret = [this] {
    View* v = editor_.Active();
    return v ? WordAtCaret(*v) : std::string();
  };
  CommandTable& commands = app_->Dispatcher().Commands();
  auto on = [&commands](CommandId id, std::function<void()> run) {
    commands.Register(id, [run = std::move(run)](CommandId, std::intptr_t) { run(); });
  };
  on(1137, [this, keepOptions] {
    FindCommand(editor_, search_);
    keepOptions();
  });
  on(1135, [this] { FindAgainCommand(editor_, search_, false); });
  on(1136, [this] { FindAgainCommand(editor_, search_, true); });
  on(1120, [this, keepOptions] {
    int count = ReplaceCommand(editor_, search_);
    keepOptions();
    // Shown again once the caret's place has had its turn in the status line.
    Host& host = app_->GetHost();
    if (count >= 0) host.Post([&host, count] { StatusText(host, FormatText(4003, count)); });
  });
  on(1150, [this, keepOptions, wordAtCaret] {
    FindInFilesDialog dialog;
    dialog.currentDirectory = AbsolutePath(".");
    dialog.proposed = wordAtCaret();
    dialog.checkDirectory = [this](const std::string& dir) { return CheckDirectories(projects_, dir, false) == 1; };
    findInFiles_->Command(dialog);
    keepOptions();
  });
  on(1204, [this, wordAtCaret] { findInFiles_->SymbolUsage(wordAtCaret(), AbsolutePath(".")); });
}

}  // namespace mirel
