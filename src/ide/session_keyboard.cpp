// The keyboard as the user shapes it: the key-binding form (Edit > Keys...) and the macro form
// (Edit > Macros...). Changed bindings show in the menus and are kept in the settings, as are
// the macros; the bindings saved by an earlier run are put back at start-up.
#include "editor/key_binding_form.h"
#include "editor/macros_form.h"
#include "ide/session.h"

namespace mirel {

void Session::ConnectKeyboard() {
  auto loaded = app_->Hooks().settingsLoaded;
  app_->Hooks().settingsLoaded = [this, loaded](const Settings& s) {
    if (loaded) loaded(s);
    ApplyChangedBindings(app_->Keys(), s.accelerators, app_->State().menu, unplacedBindings_);
  };
  CommandTable& commands = app_->Dispatcher().Commands();
  commands.Register(1248, [this](CommandId, std::intptr_t) {
    if (RunKeyBindingForm(app_->GetHost(), app_->Keys(), app_->State().menu, unplacedBindings_))
      app_->State().settings.accelerators = ChangedBindings(app_->Keys());
  });
  commands.Register(1125, [this](CommandId, std::intptr_t) {
    if (RunMacroForm(app_->GetHost(), macros_)) app_->State().settings.macros = macros_.ToSettings();
  });
}

}  // namespace mirel
