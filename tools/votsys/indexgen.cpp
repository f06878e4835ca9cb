// indexgen: browse information for the IDE. Writes the ".xrf" file of a C source (its symbols
// and those of everything it includes, found by ctags), or with -showifdeflines the numbers of
// the source lines the preprocessor leaves out.
#include "votsys/core/compile_options.h"
#include "votsys/core/dependencies.h"
#include "votsys/core/ifdef_lines.h"
#include "votsys/core/process.h"
#include "votsys/core/root.h"
#include "votsys/core/temp_file.h"
#include "votsys/core/tool_main.h"
#include "votsys/core/xrf_writer.h"

#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace mirel::votsys;

namespace {

const char kUsage[] =
    "Usage: indexgen [-Fo<file.xrf>] [-I<dir>] [-D<name>[=value]] [-U<name>] source.c\n"
    "       indexgen [-I...] [-D...] -showifdeflines -Fo<file> source.c\n"
    "The first form writes the browse file (source.xrf by default); the second writes the\n"
    "numbers of the lines the preprocessor excludes, one a line. The compiler's other\n"
    "switches are accepted and have no effect here.\n";

constexpr const char* kCtags = "ctags";

// An empty path means standard output. Binary mode writes the "\r\n" endings of the browse file
// unchanged.
bool WriteOutput(const std::string& path, const std::string& text) {
  if (path.empty()) {
    std::fputs(text.c_str(), stdout);
    return true;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // A failed flush is reported as a write error.
  if (file.flush()) return true;
  std::fprintf(stderr, "indexgen: cannot write %s\n", path.c_str());
  return false;
}

bool ReadSource(const std::string& path, std::string* text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "indexgen: cannot read %s\n", path.c_str());
    return false;
  }
  std::stringstream buffer;
  buffer << file.rdbuf();
  *text = buffer.str();
  return true;
}

// A gcc command that only preprocesses: the base options and the user's preprocessor switches,
// with no code-generation switches.
std::vector<std::string> PreprocessorCommand(const CompileOptions& options) {
  std::vector<std::string> command = {kGcc};
  for (const auto& o : BaseGccOptions()) command.push_back(o);
  command.insert(command.end(), options.preprocessor.begin(), options.preprocessor.end());
  return command;
}

// Reads the source, lets IfdefProbe mark its lines, preprocesses the marked copy and asks the
// probe which lines did not come through; their numbers are written one a line.
int ShowIfdefLines(const CompileOptions& options, const std::string& source) {
  std::string text;
  if (!ReadSource(source, &text)) return 1;
  IfdefProbe probe(text);
  // Beside the source, so that its quoted includes are found as from the source itself.
  std::string source_dir = std::filesystem::path(source).parent_path().string();
  TempFile marked("indexgen", source_dir);
  // This fails when no temporary file could be made or when the marked text could not be written
  // to it.
  if (marked.path().empty() || !(std::ofstream(marked.path(), std::ios::binary) << probe.MarkedText())) {
    std::fprintf(stderr, "indexgen: cannot write a temporary file\n");
    return 1;
  }
  std::vector<std::string> command = PreprocessorCommand(options);
  // When the copy had to go elsewhere, quoted includes are still looked for beside the source.
  command.insert(command.end(),
                 {"-iquote", source_dir, "-E", "-C", "-P", "-w", "-x", "c", marked.path()});
  RunResult run = RunProgram(command, Capture(true, true));
  // Only a failure to start gcc ends the run here; any other exit code still hands its output to
  // the probe.
  if (run.exit_code < 0) {
    std::fprintf(stderr, "indexgen: cannot start %s\n", kGcc);
    return 1;
  }
  std::string lines;
  for (int line : probe.InactiveLines(run.out)) lines += std::to_string(line) + "\n";
  return WriteOutput(options.output, lines) ? 0 : 1;
}

// Gets the source's dependency rule from gcc, keeps the listed files that exist, runs ctags over
// the source and those files, and formats the result as the browse file.
int WriteBrowseFile(const CompileOptions& options, const std::string& source) {
  std::vector<std::string> files = {source};
  std::vector<std::string> command = PreprocessorCommand(options);
  // -M lists system headers too, -MG keeps headers that are missing instead of failing, and -MT x
  // gives the rule a fixed target.
  command.insert(command.end(), {"-M", "-MG", "-MT", "x", source});
  RunResult deps = RunProgram(command, Capture(true, true));
  for (const auto& file : ParseDependencyRule(deps.out)) {
    // Files that do not exist and repeats are dropped, and the source stays first, so it is file 1
    // in the browse file.
    if (std::filesystem::exists(file) && std::find(files.begin(), files.end(), file) == files.end())
      files.push_back(file);
  }
  // --kinds-C=+p adds prototypes; the --fields and --excmd values give the "kind:", "line:",
  // "end:" and "typeref:" fields FormatXrf reads; --sort=no keeps the tags in file order.
  std::vector<std::string> ctags = {kCtags, "--language-force=C", "--kinds-C=+p",
                                    "--fields=+neKz", "--excmd=number", "--sort=no", "-f", "-"};
  ctags.insert(ctags.end(), files.begin(), files.end());
  RunResult tags = RunProgram(ctags, Capture(true, true));
  if (tags.exit_code != 0) {
    std::fprintf(stderr, "indexgen: %s failed (%d)\n%s", kCtags, tags.exit_code, tags.err.c_str());
    return 1;
  }
  // By default the browse file is named after the source with the ".xrf" extension.
  std::string output = options.output.empty() ? DefaultOutputName(source, ".xrf") : options.output;
  return WriteOutput(output, FormatXrf(files, tags.out)) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = Arguments(argc, argv);
  if (PrintedHelp(args, kUsage)) return 0;
  // Taken out of the arguments before option parsing, which sees only the compiler's own switches.
  bool ifdef_lines = std::erase(args, std::string("-showifdeflines")) > 0;
  CompileOptions options;
  std::string error = ParseCompileOptions(args, &options);
  if (!error.empty()) return BadArguments("indexgen", error);
  if (options.sources.size() != 1) return BadArguments("indexgen", "one source file expected");
  UsePlainMessagesInChildren();
  // Made absolute so that the browse file lists file 1 by its full path.
  std::string source = mirel::AbsolutePath(options.sources[0]);
  if (!std::filesystem::exists(source)) {
    std::fprintf(stderr, "indexgen: %s does not exist\n", source.c_str());
    return 1;
  }
  return ifdef_lines ? ShowIfdefLines(options, source) : WriteBrowseFile(options, source);
}
