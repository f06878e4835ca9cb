#pragma once
// Where start-up reads the settings and shutdown writes them: the registry in the program, a
// plain record in tests.
#include <string>

#include "shell/settings.h"

namespace mirel {

class SettingsPort {
 public:
  virtual ~SettingsPort() = default;
  // False when the store cannot be opened (the defaults stay). The compiler root comes with it.
  virtual bool Load(Settings& settings, std::string& compilerRoot) = 0;
  // Writes everything, the list of open documents included; false when a write failed.
  virtual bool Save(const Settings& settings) = 0;
};

// The settings store on the registry.
class RegistrySettings : public SettingsPort {
 public:
  RegistrySettings(Registry& registry, Host& host, ProgramLocation where, SettingsHooks hooks = {})
      : registry_(registry), host_(host), where_(std::move(where)), hooks_(std::move(hooks)) {}
  bool Load(Settings& settings, std::string& compilerRoot) override;
  bool Save(const Settings& settings) override;

 private:
  Registry& registry_;
  Host& host_;
  ProgramLocation where_;
  SettingsHooks hooks_;
};

}  // namespace mirel
