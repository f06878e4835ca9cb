// votlnk: the linker of the compiler system, over MinGW-w64 gcc and ld for i686. It keeps the
// COFF symbol table and the DWARF sections unless -s is given.
#include "votsys/core/diagnostics.h"
#include "votsys/core/link_options.h"
#include "votsys/core/process.h"
#include "votsys/core/root.h"
#include "votsys/core/temp_file.h"
#include "votsys/core/text_lines.h"
#include "votsys/core/tool_main.h"

#include "platform/paths.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

using namespace mirel::votsys;

namespace {

const char kUsage[] =
    "Usage: votlnk [switches] -o <output> objects... [resources.res] [libraries.lib]\n"
    "  -subsystem console|windows  the kind of executable (console by default)\n"
    "  -dll                        build a DLL (and its import library <output>.lib)\n"
    "  -entry <name>               the DLL entry function (LibMain by default)\n"
    "  -map <file>                 write a map file\n"
    "  -nounderscores              export stdcall names without their @n suffix\n"
    "  -s                          leave out the symbol table and the debug information\n"
    "Libraries are found as named, else in <root>/lib. Errors go to the error output;\n"
    "an unresolved name gives a line ending in \"undefined reference to <symbol>\".\n";

// A program in <root>/bin that adds CodeView information to a linked image; run when present.
constexpr const char* kCodeViewWriter = "votcv";

// A C identifier: letters, digits and underscores, not starting with a digit. The name is checked
// because it is pasted into assembler source.
bool IsIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

bool IsBinaryResource(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char head[8] = {};
  file.read(reinterpret_cast<char*>(head), sizeof head);
  // A .res file opens with an empty entry: data size 0, header size 32.
  return file.gcount() == 8 && head[0] == 0 && head[1] == 0 && head[2] == 0 && head[3] == 0 &&
         head[4] == 0x20 && head[5] == 0 && head[6] == 0 && head[7] == 0;
}

// Runs nm over the objects and collects the global defined symbols. Each name is the last
// blank-separated word of its line, so "00000000 T _LibMain@12" gives "_LibMain@12". Empty output
// gives an empty set.
std::set<std::string> DefinedSymbols(const std::vector<std::string>& objects) {
  std::set<std::string> symbols;
  if (objects.empty()) return symbols;
  std::vector<std::string> command = {kNm, "-g", "--defined-only"};
  command.insert(command.end(), objects.begin(), objects.end());
  RunResult run = RunProgram(command, Capture(true, true));
  for (std::string_view line : SplitLines(run.out)) {
    size_t blank = line.rfind(' ');
    if (blank != std::string_view::npos) symbols.emplace(line.substr(blank + 1));
  }
  return symbols;
}

// Builds and runs a single gcc link command. Run first calls AddInputs, then AddDllEntry for a
// DLL; both append to inputs_ and may create temporary files, which are held in temps_ until the
// Linker is gone, so they still exist during the link. AddSwitches comes next, and AddCodeView
// after a successful link.
class Linker {
 public:
  explicit Linker(LinkOptions options) : options_(std::move(options)) {}

  int Run() {
    // Without -o the output name is derived from the options.
    if (options_.output.empty()) options_.output = DefaultLinkOutput(options_);
    std::vector<std::string> command = {kGcc, "-o", options_.output};
    if (!AddInputs() || (options_.dll && !AddDllEntry())) return 1;
    AddSwitches(&command);
    // The inputs come after all the switches, in the order they were given, followed by any
    // converted resources and the entry object.
    command.insert(command.end(), inputs_.begin(), inputs_.end());
    RunResult run = RunProgram(command, Capture(false, true));
    if (run.exit_code < 0) {
      std::fprintf(stderr, "Error votlnk: cannot start %s\n", kGcc);
      return 1;
    }
    // Translated even after a successful link, so warnings are shown.
    std::fputs(TranslateLinkerMessages(run.err, "votlnk").c_str(), stderr);
    if (run.exit_code != 0) return run.exit_code;
    // CodeView is added only when the symbols and DWARF were kept.
    return options_.strip ? 0 : AddCodeView();
  }

 private:
  // Libraries are looked up with <root>/lib as a fallback, binary .res files are converted, and
  // .obj and .o files are also noted in objects_ for the entry search; any other input is passed
  // on unchanged.
  bool AddInputs() {
    std::string lib_dir = (std::filesystem::path(CompilerRoot()) / "lib").string();
    for (const auto& input : options_.inputs) {
      std::string ext = mirel::ToLower(std::filesystem::path(input).extension().string());
      if (ext == ".lib" || ext == ".a") {
        std::string found = FindLibrary(input, lib_dir);
        if (found.empty()) {
          std::fprintf(stderr, "Error votlnk: cannot find library %s\n", input.c_str());
          return false;
        }
        inputs_.push_back(found);
      } else if (ext == ".res" && IsBinaryResource(input)) {
        if (!AddResource(input)) return false;
      } else {
        if (ext == ".obj" || ext == ".o") objects_.push_back(input);
        inputs_.push_back(input);
      }
    }
    return true;
  }

  // ld takes resources as a COFF object: windres converts the .res file.
  bool AddResource(const std::string& res) {
    // The TempFile stays in temps_, so the converted object outlives this call and lasts until the
    // link is done.
    temps_.push_back(std::make_unique<TempFile>("votlnkres"));
    const std::string& object = temps_.back()->path();
    // -J res -O coff: read the binary resource format, write a COFF object.
    RunResult run = RunProgram({kWindres, "-J", "res", "-O", "coff", "-i", res, "-o", object},
                               Capture(false, true));
    if (object.empty() || run.exit_code != 0) {
      std::fprintf(stderr, "Error votlnk: cannot convert the resources of %s\n%s", res.c_str(),
                   run.err.c_str());
      return false;
    }
    inputs_.push_back(object);
    return true;
  }

  // The subsystem is windows when asked for, and console when asked for or for any program that is
  // not a DLL; a DLL with no subsystem given gets neither switch.
  void AddSwitches(std::vector<std::string>* command) {
    if (options_.strip) command->push_back("-s");
    if (options_.map_file.size()) command->push_back("-Wl,-Map," + options_.map_file);
    if (options_.no_underscores) command->push_back("-Wl,--kill-at");
    if (options_.subsystem == "windows") {
      command->push_back("-mwindows");
    } else if (options_.subsystem == "console" || !options_.dll) {
      command->push_back("-mconsole");
    }
    if (options_.dll) {
      command->push_back("-shared");
      // out/x.dll gives the import library out/x.lib.
      std::string implib = std::filesystem::path(options_.output).replace_extension(".lib").string();
      command->push_back("-Wl,--out-implib," + implib);
    } else {
      // A fixed image at its preferred base, as the debugger expects it.
      command->push_back("-Wl,--disable-dynamicbase,--disable-reloc-section");
    }
  }

  // The C runtime's DLL start-up calls DllMain; the project's entry (LibMain unless -entry says
  // otherwise) takes its place when the objects define it, through a jump assembled here.
  bool AddDllEntry() {
    std::string entry = options_.entry.empty() ? "LibMain" : options_.entry;
    // DllMain is already what the start-up calls, so nothing is added.
    if (entry == "DllMain") return true;
    if (!IsIdentifier(entry)) {
      std::fprintf(stderr, "Error votlnk: the entry %s is no C name\n", entry.c_str());
      return false;
    }
    std::set<std::string> defined = DefinedSymbols(objects_);
    // A stdcall function with three 4-byte arguments is decorated as _Name@12: LibMain gives
    // _LibMain@12.
    std::string decorated = "_" + entry + "@12";
    // Nothing is added when the objects lack the entry or already define DllMain. The warning
    // appears only for an entry given with -entry, since the default LibMain may well be absent.
    if (!defined.count(decorated) || defined.count("_DllMain@12")) {
      if (!options_.entry.empty())
        std::fprintf(stderr, "Warning votlnk: entry %s (WINAPI, three arguments) not found\n",
                     entry.c_str());
      return true;
    }
    temps_.push_back(std::make_unique<TempFile>("votlnkentry"));
    std::string source = temps_.back()->path();
    // A plain jump makes _DllMain@12 lead to the entry with the caller's stack untouched, so the
    // entry receives the three arguments and returns to the start-up itself.
    std::ofstream(source) << ".text\n.globl _DllMain@12\n_DllMain@12:\n\tjmp " << decorated << "\n";
    // A second temporary file holds the assembled object.
    temps_.push_back(std::make_unique<TempFile>("votlnkentry"));
    std::string object = temps_.back()->path();
    RunResult run = RunProgram({kGcc, "-c", "-x", "assembler", source, "-o", object},
                               Capture(false, true));
    if (run.exit_code != 0) {
      std::fprintf(stderr, "Error votlnk: cannot make the DLL entry\n%s", run.err.c_str());
      return false;
    }
    inputs_.push_back(object);
    return true;
  }

  // Runs votcv from <root>/bin on the output. When votcv is not there, the link still counts as a
  // success.
  int AddCodeView() {
    std::filesystem::path writer = std::filesystem::path(CompilerRoot()) / "bin" / kCodeViewWriter;
    std::error_code error;
    if (!std::filesystem::exists(writer, error)) return 0;
    RunResult run = RunProgram({writer.string(), options_.output});
    if (run.exit_code != 0) {
      std::fprintf(stderr, "Error votlnk: %s failed on %s\n", kCodeViewWriter,
                   options_.output.c_str());
      return 1;
    }
    return 0;
  }

  // The options, with the output name filled in by Run when -o was missing.
  LinkOptions options_;
  // The arguments passed to gcc after the switches: objects, found libraries and generated
  // objects.
  std::vector<std::string> inputs_;
  // Only the .obj and .o inputs, searched by AddDllEntry for the entry symbol.
  std::vector<std::string> objects_;
  // Temporary files that must outlive the link; each one is deleted when the Linker is destroyed.
  std::vector<std::unique_ptr<TempFile>> temps_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = Arguments(argc, argv);
  if (PrintedHelp(args, kUsage)) return 0;
  LinkOptions options;
  std::string error = ParseLinkOptions(args, &options);
  if (!error.empty()) return BadArguments("votlnk", error);
  if (options.inputs.empty()) return BadArguments("votlnk", "no input files");
  UsePlainMessagesInChildren();
  return Linker(std::move(options)).Run();
}
