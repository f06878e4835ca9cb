// mirelc registry: shows the settings store, sets one value in it, or loads the settings as the
// IDE does, for scripts and support.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/mirelc_commands.h"
#include "platform/registry.h"
#include "platform/registry_format.h"
#include "shell/catalogue.h"
#include "shell/messages.h"
#include "shell/settings.h"

namespace mirel {

namespace {

// Each key indented below its parent, its values first as "name = value".
void DumpKey(Registry& registry, RegKey key, int depth) {
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  std::string value;
  for (const auto& name : registry.ValueNames(key)) {
    registry.ReadValue(key, name, value, SIZE_MAX);
    std::cout << indent << EscapeRegistryName(name) << " = " << EscapeRegistryValue(value) << "\n";
  }
  for (const auto& name : registry.SubkeyNames(key)) {
    std::cout << indent << name << "\n";
    RegKey child = registry.OpenKey(key, name, RegAccess::Read);
    DumpKey(registry, child, depth + 1);
    registry.CloseKey(child);
  }
}

int Dump(Host& host, Registry& registry, const std::string& path) {
  if (path.empty()) {
    DumpKey(registry, kCurrentUser, 0);
    return 0;
  }
  RegKey key = registry.OpenKey(kCurrentUser, path, RegAccess::Read);
  if (key == kNoKey) {
    ErrorBox(host, Format("No registry key %s", path.c_str()));
    return 1;
  }
  std::cout << path << "\n";
  DumpKey(registry, key, 1);
  registry.CloseKey(key);
  return 0;
}

int Set(Host& host, Registry& registry, const std::string& path, const std::string& name,
        const std::string& value) {
  RegKey key = registry.CreateKey(kCurrentUser, path);
  bool ok = key != kNoKey && registry.WriteValue(key, name, value);
  int error = registry.LastError();
  if (key != kNoKey && !registry.CloseKey(key) && ok) {
    ok = false;
    error = registry.LastError();
  }
  if (ok) return 0;
  ErrorBox(host, Format("Error %d writing to the registry", error));
  return 1;
}

// Loads the settings as the IDE does at start-up (a first run finds the compiler root beside this
// program) and names the compiler root.
int Load(Host& host, Registry& registry) {
  std::error_code ec;
  ProgramLocation where{std::filesystem::read_symlink("/proc/self/exe", ec).string(),
                        std::filesystem::current_path(ec).string()};
  SettingsLoad loaded;
  int result = LoadAllSettings(registry, host, where, loaded);
  std::cout << "compiler root: " << loaded.compilerRoot << "\n";
  return result ? 0 : 1;
}

}  // namespace

int RegistryCommand(Host& host, const McOptions& o) {
  const auto& a = o.args;
  bool dump = !a.empty() && a[0] == "dump" && a.size() <= 2;
  bool set = !a.empty() && a[0] == "set" && a.size() == 4;
  bool load = a.size() == 1 && a[0] == "load";
  if (!dump && !set && !load) {
    std::cerr << "usage: mirelc registry dump [KEY] | set KEY NAME VALUE | load\n";
    return 2;
  }
  FileRegistry registry;
  std::string problem = registry.TakeProblem();
  if (!problem.empty()) host.ShowBox(Text(406), problem, BoxIcon::Error);
  int result = load   ? Load(host, registry)
               : dump ? Dump(host, registry, a.size() == 2 ? a[1] : "")
                      : Set(host, registry, a[1], a[2], a[3]);
  // A damaged or unreadable file is a failure for scripts, whatever could still be done.
  return result == 0 && !problem.empty() ? 1 : result;
}

}  // namespace mirel
