// vrc: the resource compiler. The script is preprocessed by gcc and compiled by windres into a
// binary .res file that votlnk links.
#include "votsys/core/process.h"
#include "votsys/core/rc_diagnostics.h"
#include "votsys/core/root.h"
#include "votsys/core/temp_file.h"
#include "votsys/core/tool_main.h"

#include "platform/paths.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace mirel::votsys;

namespace {

const char kUsage[] =
    "Usage: vrc [-I<dir>] [-D<name>[=value]] [-U<name>] [-Fo<file.res>] script.rc\n"
    "Writes script.res in the current directory (or the -Fo file). Diagnostics go to the\n"
    "error output as \"<file>(<line>) : error RC<nnnn> : <text>\". Files named in the script\n"
    "(icons, bitmaps) are found relative to the script's directory.\n";

// Switches for gcc are kept in preprocessor with their prefix joined to the value (for example
// "-I" then "inc" becomes "-Iinc"), and are passed on in the order given.
struct Options {
  std::vector<std::string> preprocessor;
  std::string output;
  std::string script;
};

// Returns an empty string on success, otherwise the message for BadArguments. A value may be
// attached ("-Foapp.res") or be the next argument ("-Fo app.res"); a switch with no value at the
// end of the list is an error.
std::string Parse(const std::vector<std::string>& args, Options* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (a == "-r") continue;  // "compile only": what vrc always does
    std::string prefix = a.substr(0, 2);
    bool takes_value = prefix == "-I" || prefix == "-D" || prefix == "-U" || a.rfind("-Fo", 0) == 0;
    if (takes_value) {
      // "-Fo" is three characters long, so skip is 3 only for it, and that same value sends the
      // result to output instead of the preprocessor list.
      size_t skip = a.rfind("-Fo", 0) == 0 ? 3 : 2;
      std::string value = a.substr(skip);
      if (value.empty()) {
        if (i + 1 >= args.size()) return a + " needs a value";
        value = args[++i];
      }
      if (skip == 3) {
        options->output = value;
      } else {
        options->preprocessor.push_back(prefix + value);
      }
    } else if (!a.empty() && a[0] == '-') {
      return "unknown switch " + a;
    } else if (options->script.empty()) {
      options->script = a;
    } else {
      return "one resource script expected";
    }
  }
  // Running out of arguments without any script is reported with the same message as a second
  // script.
  return options->script.empty() ? "one resource script expected" : "";
}

// Reads the script's bytes unchanged; the text is used only to translate diagnostics.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int Compile(const Options& options) {
  std::string script = mirel::AbsolutePath(options.script);
  // Both paths are made absolute because windres runs in the script's directory; with no -Fo,
  // "dir/app.rc" gives "app.res" in the current directory.
  std::string output = mirel::AbsolutePath(
      options.output.empty() ? std::filesystem::path(options.script).filename().replace_extension(".res").string()
                             : options.output);
  std::string rc_text = ReadFile(script);
  TempFile preprocessed("vrc");
  // windres splits the command it starts at blanks: the name we hand it must have none.
  if (preprocessed.path().empty() || preprocessed.path().find_first_of(" \t\"'") != std::string::npos) {
    std::fprintf(stderr, "%s(1) : error RC1015 : cannot make a temporary file without blanks\n",
                 script.c_str());
    return 1;
  }
  std::vector<std::string> command = {kGcc, "-E", "-xc", "-DRC_INVOKED"};
  command.insert(command.end(), options.preprocessor.begin(), options.preprocessor.end());
  // gcc runs in the current directory, so the script path goes in as the user typed it.
  command.insert(command.end(), {options.script, "-o", preprocessed.path()});
  RunResult run = RunProgram(command, Capture(false, true));
  if (run.exit_code == 0) {
    RunOptions in_script_dir = Capture(false, true);
    in_script_dir.cwd = std::filesystem::path(script).parent_path().string();
    // "--preprocessor=cat" passes the already preprocessed text through unchanged, so it is not
    // preprocessed a second time.
    run = RunProgram({kWindres, "--use-temp-file", "--preprocessor=cat", "-J", "rc", "-O", "res",
                      "-i", preprocessed.path(), "-o", output},
                     in_script_dir);
  }
  // Runs whether or not windres started, so gcc's errors are also translated when preprocessing
  // fails.
  std::fputs(TranslateResourceMessages(run.err, script, rc_text).c_str(), stderr);
  if (run.exit_code < 0) {
    std::fprintf(stderr, "%s(1) : error RC1000 : cannot start the compiler\n", script.c_str());
    return 1;
  }
  if (run.exit_code != 0) {
    std::error_code error;
    // The error_code overload keeps a missing or partial output from throwing.
    std::filesystem::remove(output, error);
  }
  return run.exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = Arguments(argc, argv);
  if (PrintedHelp(args, kUsage)) return 0;
  Options options;
  std::string error = Parse(args, &options);
  if (!error.empty()) return BadArguments("vrc", error);
  // Set before Compile so that both child programs see it.
  UsePlainMessagesInChildren();
  return Compile(options);
}
