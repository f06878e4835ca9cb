// vot: the C compiler driver of the compiler system, over MinGW-w64 gcc for i686.
#include "votsys/core/compile_options.h"
#include "votsys/core/dependencies.h"
#include "votsys/core/diagnostics.h"
#include "votsys/core/process.h"
#include "votsys/core/root.h"
#include "votsys/core/tool_main.h"

#include "platform/paths.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace mirel::votsys;

namespace {

const char kUsage[] =
    "Usage: vot -c [switches] source.c      compile into source.obj (or the -Fo file)\n"
    "       vot -M -Fo<file> [-I...] source.c  write the files source.c includes, one a line\n"
    "Switches: -Fo<file> -I<dir> -D<name>[=value] -U<name> -O -x -g2 -g3 -g4 -S -A\n"
    "          -Zp1 -Zp2 -Zp4 -Zp8 -Zp16 -z -p6 -unused -ansic\n"
    "Diagnostics go to the error output as \"Error <file>: <line>  <text>\" and\n"
    "\"Warning <file>: <line>  <text>\"; the exit code is the compiler's.\n";

// The gcc command shared by the dependency list, the compile and the listing: base options,
// preprocessor switches, code switches, then a language chosen by the source's extension.
std::vector<std::string> GccCommand(const CompileOptions& options) {
  std::vector<std::string> command = {kGcc};
  for (const auto& o : BaseGccOptions()) command.push_back(o);
  command.insert(command.end(), options.preprocessor.begin(), options.preprocessor.end());
  command.insert(command.end(), options.code.begin(), options.code.end());
  std::string extension =
      mirel::ToLower(std::filesystem::path(options.sources[0]).extension().string());
  // The extension is compared in lower case, so ".ASM" and ".S" are both assembled after the C
  // preprocessor has run over them.
  if (extension == ".asm" || extension == ".s") {
    command.insert(command.end(), {"-x", "assembler-with-cpp"});
  } else if (extension == ".rc") {
    // The makefile asks for the dependencies of the resource script too.
    command.insert(command.end(), {"-x", "c", "-DRC_INVOKED"});
  }
  return command;
}

// Runs gcc and writes its messages translated; returns its exit code.
int RunTranslated(const std::vector<std::string>& command, std::string* out = nullptr) {
  // Standard output is captured only when the caller asks for it. The error output is always
  // captured so it can be translated.
  RunResult run = RunProgram(command, Capture(out != nullptr, true));
  if (run.exit_code < 0) {
    std::fprintf(stderr, "Error vot: cannot start %s\n", command[0].c_str());
    // A failure to start gcc is reported as exit code 1.
    return 1;
  }
  // Translated even when gcc succeeds, so its warnings are shown.
  std::fputs(TranslateCompilerMessages(run.err, "vot").c_str(), stderr);
  if (out) *out = run.out;
  return run.exit_code;
}

// Writes the files the source includes, one a line, to the -Fo file or to standard output.
int WriteDependencies(const CompileOptions& options) {
  std::vector<std::string> command = GccCommand(options);
  // -MG: a missing header is left to the compile, which names it with file and line.
  command.insert(command.end(), {"-MM", "-MG", "-MT", "x", options.sources[0]});
  std::string rule;
  // The dependency rule comes on gcc's standard output.
  int code = RunTranslated(command, &rule);
  // On failure the messages have already been written, and no list is made.
  if (code != 0) return code;
  std::string list;
  for (const auto& file : ParseDependencyRule(rule)) {
    // -MG also names headers that do not exist; only the existing files are listed.
    if (std::filesystem::exists(file)) list += file + "\n";
  }
  if (options.output.empty()) {
    std::fputs(list.c_str(), stdout);
    return 0;
  }
  std::ofstream file(options.output, std::ios::binary | std::ios::trunc);
  file << list;
  if (!file.flush()) {
    std::fprintf(stderr, "Error vot: cannot write %s\n", options.output.c_str());
    return 1;
  }
  return 0;
}

// Compiles the source into an object and, when an assembly listing is asked for, runs gcc a second
// time to write it.
int Compile(const CompileOptions& options) {
  // Makefiles name objects in lower case: the default object name follows them.
  std::string object = options.output.empty() ? mirel::ToLower(DefaultOutputName(options.sources[0], ".obj"))
                                              : options.output;
  std::vector<std::string> command = GccCommand(options);
  command.insert(command.end(), {"-c", options.sources[0], "-o", object});
  int code = RunTranslated(command);
  // The listing is made only after a successful compile.
  if (code != 0 || !options.assembly_listing) return code;
  command = GccCommand(options);
  // The listing sits beside the object: out/x.obj gives out/x.asm.
  std::string listing = std::filesystem::path(object).replace_extension(".asm").string();
  // -S stops after code generation; -masm=intel writes the assembly in Intel syntax.
  command.insert(command.end(), {"-S", "-masm=intel", options.sources[0], "-o", listing});
  return RunTranslated(command);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = Arguments(argc, argv);
  if (PrintedHelp(args, kUsage)) return 0;
  CompileOptions options;
  std::string error = ParseCompileOptions(args, &options);
  if (!error.empty()) return BadArguments("vot", error);
  if (options.sources.size() != 1) return BadArguments("vot", "one source file expected");
  // Exactly one of -c and -M must be given; both or neither is an error.
  if (options.compile == options.dependencies) return BadArguments("vot", "-c or -M expected");
  UsePlainMessagesInChildren();
  // The exit code is gcc's, or 1 when it could not be started or the list could not be written.
  return options.dependencies ? WriteDependencies(options) : Compile(options);
}
