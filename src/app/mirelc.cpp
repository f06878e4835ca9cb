// mirelc: the console front end over the same core as the IDE.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/console_host.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

struct Options {
  ConsoleHost::Policy policy = ConsoleHost::Policy::AskTerminal;
  std::vector<std::string> args;  // after the subcommand, flags removed
  std::vector<std::string> flags;
  bool Has(const char* flag) const {
    for (const auto& f : flags)
      if (f == flag) return true;
    return false;
  }
};

std::string Escaped(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') out += "\\n";
    else if (*p == '\t') out += "\\t";
    else out += *p;
  }
  return out;
}

int CatalogueCommand(Host&, const Options& o) {
  if (!o.args.empty()) {
    std::cout << Text(static_cast<unsigned>(std::stoul(o.args[0]))) << "\n";
    return 0;
  }
  for (const auto& row : CatalogueRows()) std::cout << row.id << "\t" << Escaped(row.text) << "\n";
  return 0;
}

struct Command {
  const char* name;
  const char* usage;
  int (*run)(Host&, const Options&);
};

const Command kCommands[] = {
    {"catalogue", "catalogue [ID]          the text of one message, or every id<TAB>text",
     CatalogueCommand},
};

int Usage(std::ostream& out) {
  out << "usage: mirelc [--yes|--no] COMMAND [ARGS]\n\ncommands:\n";
  for (const auto& c : kCommands) out << "  " << c.usage << "\n";
  return 2;
}

}  // namespace
}  // namespace mirel

int main(int argc, char** argv) {
  using namespace mirel;
  Options o;
  const Command* command = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage(std::cout);
      return 0;
    }
    if (a == "--yes") o.policy = ConsoleHost::Policy::AlwaysYes;
    else if (a == "--no") o.policy = ConsoleHost::Policy::AlwaysNo;
    else if (a.rfind("--", 0) == 0) o.flags.push_back(a);
    else if (!command) {
      for (const auto& c : kCommands)
        if (a == c.name) command = &c;
      if (!command) {
        std::cerr << "mirelc: unknown command " << a << "\n";
        return Usage(std::cerr);
      }
    } else {
      o.args.push_back(a);
    }
  }
  if (!command) return Usage(std::cerr);
  ConsoleHost host(o.policy);
  return command->run(host, o);
}
