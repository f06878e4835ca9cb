#pragma once
// The subcommands of mirelc, each in its own mirelc_<name>.cpp.
#include <string>
#include <vector>

#include "app/console_host.h"
#include "platform/registry.h"

namespace mirel {

struct McOptions {
  ConsoleHost::Policy policy = ConsoleHost::Policy::AskTerminal;
  std::vector<std::string> args;   // after the subcommand, flags removed
  std::vector<std::string> flags;  // every "--name" or "--name=value" argument
  std::vector<std::string> words;  // after the subcommand, in the order given, flags included
  bool Has(const char* flag) const {
    for (const auto& f : flags)
      if (f == flag) return true;
    return false;
  }
};

// The compiler root of "--root=DIR"; else the one the settings name; else, as the IDE's first
// run, the root beside mirelc, then written to the settings. "" after reporting.
std::string McCompilerRoot(Host& host, Registry& registry, const McOptions& o);

struct McCommand {
  const char* name;
  const char* usage;
  int (*run)(Host&, const McOptions&);
};

int CatalogueCommand(Host& host, const McOptions& o);
int NormalizeCommand(Host& host, const McOptions& o);
int HexdumpCommand(Host& host, const McOptions& o);
int StructCommand(Host& host, const McOptions& o);
int RegistryCommand(Host& host, const McOptions& o);
int InstanceCommand(Host& host, const McOptions& o);
int ProjectCommand(Host& host, const McOptions& o);
int MakefileCommand(Host& host, const McOptions& o);
int BuildCommand(Host& host, const McOptions& o);
int RebuildCommand(Host& host, const McOptions& o);
int DiffCommand(Host& host, const McOptions& o);
int PatchCommand(Host& host, const McOptions& o);
int StringsCommand(Host& host, const McOptions& o);
int MetricsCommand(Host& host, const McOptions& o);
int CmsCommand(Host& host, const McOptions& o);
int FunctionsCommand(Host& host, const McOptions& o);
int CheckCommand(Host& host, const McOptions& o);
int GrepCommand(Host& host, const McOptions& o);
int FindCommand(Host& host, const McOptions& o);
int DbginfoCommand(Host& host, const McOptions& o);
int DebugCommand(Host& host, const McOptions& o);

}  // namespace mirel
