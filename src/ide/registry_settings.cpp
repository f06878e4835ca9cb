/*
 * Adapts the shared settings loading and saving functions to this object by passing in its stored
 * registry, host, location and hooks, and turns their nonzero int results into true.
 */
#include "ide/settings_port.h"

namespace mirel {

bool RegistrySettings::Load(Settings& settings, std::string& compilerRoot) {
  SettingsLoad load;
  int ok = LoadAllSettings(registry_, host_, where_, load, hooks_);
  settings = std::move(load.settings);
  compilerRoot = std::move(load.compilerRoot);
  return ok != 0;
}

bool RegistrySettings::Save(const Settings& settings) {
  return SaveAllSettings(registry_, host_, where_, settings, hooks_) != 0;
}

}  // namespace mirel
