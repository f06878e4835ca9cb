// mirelc: the console front end over the same core as the IDE.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/console_host.h"
#include "app/mirelc_commands.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// Newlines and tabs become the two-character escapes \n and \t, so each catalogue row stays on one
// line and its only tab is the one after the id.
std::string Escaped(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') out += "\\n";
    else if (*p == '\t') out += "\\t";
    else out += *p;
  }
  return out;
}

}  // namespace

// With arguments, the first is read by std::stoul as a decimal message id and only that text is
// printed; further arguments are ignored.
int CatalogueCommand(Host&, const McOptions& o) {
  if (!o.args.empty()) {
    std::cout << Text(static_cast<unsigned>(std::stoul(o.args[0]))) << "\n";
    return 0;
  }
  // Without one, every row is printed as its id, a tab, then the escaped text.
  for (const auto& row : CatalogueRows()) std::cout << row.id << "\t" << Escaped(row.text) << "\n";
  return 0;
}

namespace {

// One row per subcommand; each lives in its own mirelc_<name>.cpp.
const McCommand kCommands[] = {
    {"catalogue", "catalogue [ID]          the text of one message, or every id<TAB>text",
     CatalogueCommand},
    {"normalize", "normalize [--backup] FILE...  save as the editor saves (cut lines, CR LF)",
     NormalizeCommand},
    {"hexdump", "hexdump FILE [--rep=NAME] [--decimal] [--offset=N] [--rows=N]\n"
                "                          rows as the binary editor shows them",
     HexdumpCommand},
    {"struct", "struct FILE.str [NAME]  the structures of a description file, or one of them",
     StructCommand},
    {"registry", "registry dump [KEY]     the settings store as indented keys and \"name = value\"\n"
                 "  registry set KEY NAME VALUE  sets one value (KEY like Software\\vot\\Mirel)\n"
                 "  registry load           loads the settings as the IDE does; names the compiler root",
     RegistryCommand},
    {"instance", "instance open FILE      the running IDE opens FILE (message 3501)\n"
                 "  instance declare TEXT   a function declaration for its active document (3502)\n"
                 "  instance size           the size of its frame's client area (3503)",
     InstanceCommand},
    {"project", "project list            the stored projects\n"
                "  project show NAME       every value stored for a project\n"
                "  project export NAME [FILE]  writes NAME.prj (default: in the current directory)\n"
                "  project import FILE.prj  stores the project with its paths moved to the file's directory\n"
                "  project new NAME [--console|--windows|--dll|--lib] [--exe NAME] [--dir DIR] FILE...\n"
                "                          a new project (console by default) in DIR (default: here),\n"
                "                          built in DIR/vot, as the New project form makes it\n"
                "  project add NAME FILE...  adds files to a project (its makefile is rewritten)\n"
                "  project remove NAME FILE...  removes files from a project",
     ProjectCommand},
    {"makefile", "makefile NAME [--root DIR]  writes the makefile of a stored project",
     MakefileCommand},
    {"build", "build NAME [--root=DIR]  builds a stored project as Make does, prints the output\n"
              "                          window's lines; the exit code is make's",
     BuildCommand},
    {"rebuild", "rebuild NAME [--root=DIR]  deletes the project's object files, then builds",
     RebuildCommand},
    {"diff", "diff [-b] [-i] [--patch=OUT] [--report=OUT] FILE1 FILE2\n"
             "                          the edit script from FILE1 to FILE2; 0 same, 1 different",
     DiffCommand},
    {"patch", "patch PATCH SOURCE RESULT  applies a patch script (--yes: even to another source)",
     PatchCommand},
    {"metrics", "metrics FILE           the measures of every function: a header line, then one\n"
                "                          tab-separated line per function",
     MetricsCommand},
    {"strings", "strings FILE --rc|--table [--symbolic] [--prefix P] [--function NAME|--index]\n"
                "        [--out BASE]      the literals of the functions into a string table; the\n"
                "                          source gets references to it",
     StringsCommand},
    {"cms", "cms log FILE [--cms-dir DIR]  the header and revision tree of FILE's CMS file",
     CmsCommand},
    {"functions", "functions FILE         each function: name<TAB>line of its \"(\"<TAB>line of its\n"
                  "                          \"{\"<TAB>line of its \"}\" (lines from 1)",
     FunctionsCommand},
    {"check", "check FILE             the structure check run before saving: its message and\n"
              "                          exit 1, or nothing and exit 0",
     CheckCommand},
    {"grep", "grep EXPR FILE         line:offset:length of the first match in each matching\n"
             "                          line (lines from 1, offsets from 0); exit 1 without one",
     GrepCommand},
    {"find", "find [-i] [-w] [-r] [-m] [-s] [--mask \"*.c *.h\"] [--dir DIR] EXPR\n"
             "                          find in files (ignore case, whole words, expression, several\n"
             "                          words, subdirectories): the output window's lines",
     FindCommand},
    {"dbginfo", "dbginfo EXE [--dll DLL...]  the debug tables the debugger reads: modules with their\n"
                "                          files, lines, functions and locals; globals, types, imports",
     DbginfoCommand},
    {"debug", "debug EXE [ARGS] [--break=FILE:LINE|--break=0xADDRESS]... [--step=N] [--print-events]\n"
              "                         runs EXE under the debugger; prints each stop (and the event log)",
     DebugCommand},
};

// Each usage text carries its own continuation lines; returning 2, the exit status for a bad
// command line, lets callers return Usage directly.
int Usage(std::ostream& out) {
  out << "usage: mirelc [--yes|--no] COMMAND [ARGS]\n\ncommands:\n";
  for (const auto& c : kCommands) out << "  " << c.usage << "\n";
  return 2;
}

}  // namespace
}  // namespace mirel

// Options may stand before or after the command name: the first word that is neither --yes, --no
// nor another --flag picks the command. For mirelc hexdump --rows=2 f.bin the command is hexdump,
// flags holds --rows=2, args holds f.bin and words holds both, in order.
int main(int argc, char** argv) {
  using namespace mirel;
  McOptions o;
  const McCommand* command = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // --help or -h anywhere, even after the command name, prints the usage to standard output and
    // ends with 0 before any command runs.
    if (a == "--help" || a == "-h") {
      Usage(std::cout);
      return 0;
    }
    // words keeps every argument after the command name except --yes and --no; flags given before
    // the name go to flags only.
    if (command && a != "--yes" && a != "--no") o.words.push_back(a);
    // Either may come anywhere, and the last one wins.
    if (a == "--yes") o.policy = ConsoleHost::Policy::AlwaysYes;
    else if (a == "--no") o.policy = ConsoleHost::Policy::AlwaysNo;
    else if (a.rfind("--", 0) == 0) o.flags.push_back(a);
    else if (!command) {
      // Names are compared exactly; the first plain word must be one of them.
      for (const auto& c : kCommands)
        if (a == c.name) command = &c;
      // An unknown first plain word prints an error and the usage to standard error and exits with
      // 2.
      if (!command) {
        std::cerr << "mirelc: unknown command " << a << "\n";
        return Usage(std::cerr);
      }
    } else {
      // Plain words after the command, including one-dash options such as -r, are its arguments.
      o.args.push_back(a);
    }
  }
  // Nothing but options, or no arguments at all, prints the usage to standard error with status 2.
  if (!command) return Usage(std::cerr);
  // The host is built only after parsing, so it gets the final policy; the command's return value
  // becomes the exit status.
  ConsoleHost host(o.policy);
  return command->run(host, o);
}
