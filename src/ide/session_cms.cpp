#include <memory>

#include "ide/cms_commands.h"
#include "ide/session.h"

namespace mirel {

void Session::ConnectCms() {
  // The commands, the menu state and the project's seams share one CMS state for the run.
  auto cms = std::make_shared<CmsCommands>(app_->GetHost(), editor_, projects_);
  cms->Register(app_->Dispatcher().Commands());
  // Revisions are compared in the Diff/Merge command's browser window.
  cms->showBrowser = [this](std::unique_ptr<DiffBrowser> browser) {
    if (diff_ && diff_->windows.showBrowser) diff_->windows.showBrowser(std::move(browser));
  };
  AppHooks& hooks = app_->Hooks();
  hooks.cmsDirectory = [cms] { return cms->HasCmsDirectory(); };
  hooks.releases = [cms] { return cms->HasReleases(); };
  ProjectSeams& seams = projects_.seams;
  seams.initCms = [cms] { cms->Releases().clear(); };
  seams.putFilesUnderCms = [cms] { cms->PutProjectFiles(); };
  seams.loadReleases = [cms](SettingsStore& store) {
    cms->Releases() = LoadReleases([&store](const std::string& name) -> std::optional<std::string> {
      std::string value;
      if (!store.ReadString(name, value)) return std::nullopt;
      return value;
    });
  };
  seams.saveReleases = [cms](SettingsStore& store) {
    bool written = true;
    StoreReleases(cms->Releases(), [&](const std::string& name, const std::string& value) {
      written = store.WriteString(name, value) && written;
    });
    return written ? 1 : 0;
  };
}

}  // namespace mirel
