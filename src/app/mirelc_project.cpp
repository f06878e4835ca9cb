// mirelc project and mirelc makefile: the stored projects for scripts: list them, show one, move
// them through ".prj" files, and write a project's makefile.
#include <filesystem>
#include <iostream>
#include <string>

#include "app/mirelc_commands.h"
#include "platform/registry.h"
#include "platform/registry_format.h"
#include "project/makefile.h"
#include "project/project_lifecycle.h"
#include "project/project_store.h"
#include "project/project_transfer.h"
#include "shell/catalogue.h"
#include "shell/settings_compiler.h"

namespace mirel {

namespace {

std::string CurrentDirectory() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

// The compiler root of "--root=DIR", else the one the store names.
std::string CompilerRoot(Host& host, Registry& registry, const McOptions& o) {
  for (const auto& f : o.flags)
    if (f.rfind("--root=", 0) == 0) return f.substr(7);
  return CompilerRootFromRegistry(registry, host);
}

bool Listed(Host& host, Projects& projects, const std::string& name) {
  RebuildProjectList(projects);
  if (projects.list.Contains(name)) return true;
  host.ShowBox(Text(406), FormatText(4386, name.c_str()), BoxIcon::Error);
  return false;
}

int Show(Host& host, Projects& projects, const std::string& name) {
  if (!Listed(host, projects, name)) return 1;
  Registry& reg = projects.registry;
  RegKey key = reg.OpenKey(kCurrentUser, "Software\\vot\\Mirel\\" + name, RegAccess::Read);
  for (const auto& value : reg.ValueNames(key)) {
    std::string text;
    reg.ReadValue(key, value, text, SIZE_MAX);
    std::cout << EscapeRegistryName(value) << " = " << EscapeRegistryValue(text) << "\n";
  }
  reg.CloseKey(key);
  return 0;
}

}  // namespace

int ProjectCommand(Host& host, const McOptions& o) {
  const auto& a = o.args;
  std::string verb = a.empty() ? "" : a[0];
  bool known = (verb == "list" && a.size() == 1) || (verb == "show" && a.size() == 2) ||
               (verb == "export" && (a.size() == 2 || a.size() == 3)) ||
               (verb == "import" && a.size() == 2);
  if (!known) {
    std::cerr << "usage: mirelc project list | show NAME | export NAME [FILE] | import FILE.prj\n";
    return 2;
  }
  FileRegistry registry;
  Projects projects(registry, host, CompilerRoot(host, registry, o), CurrentDirectory());
  if (verb == "list") {
    RebuildProjectList(projects);
    for (const auto& name : projects.list) std::cout << name << "\n";
    return 0;
  }
  if (verb == "show") return Show(host, projects, a[1]);
  if (verb == "export") {
    if (!Listed(host, projects, a[1])) return 1;
    return ExportProject(projects, a[1], a.size() == 3 ? a[2] : "") ? 0 : 1;
  }
  std::string name = ImportProject(projects, a[1]);
  if (name.empty()) return 1;
  std::cout << name << "\n";
  return 0;
}

int MakefileCommand(Host& host, const McOptions& o) {
  if (o.args.empty()) {
    std::cerr << "usage: mirelc makefile NAME [--root DIR]\n";
    return 2;
  }
  FileRegistry registry;
  // "--root DIR" leaves DIR among the arguments.
  std::string root = o.Has("--root") && o.args.size() == 2 ? o.args[1] : CompilerRoot(host, registry, o);
  Projects projects(registry, host, root, CurrentDirectory());
  const std::string& name = o.args[0];
  if (!Listed(host, projects, name) || !OpenProject(projects, name) || !GenerateMakefile(projects))
    return 1;
  SaveProjectFiles(projects, kSaveFiles);
  std::cout << projects.current.make->MakeDir << "/Makefile\n";
  return 0;
}

}  // namespace mirel
