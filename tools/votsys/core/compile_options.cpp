#include "votsys/core/compile_options.h"

#include <filesystem>

namespace mirel::votsys {
namespace {

struct SwitchRow {
  const char* name;
  std::vector<std::string> gcc;
};

// Debug levels: DWARF 4 and EBP frames. Win32 promises a 4-byte aligned stack only; telling gcc
// that the caller aligned it to 8 keeps functions with double locals from realigning it, so their
// locals stay at EBP offsets. A main that uses doubles still realigns, and gcc then places its
// locals relative to ESP, which votcv cannot describe and leaves out with a warning.
const std::vector<std::string> kDebug = {"-gdwarf-4", "-fno-omit-frame-pointer",
                                         "-mpreferred-stack-boundary=2",
                                         "-mincoming-stack-boundary=3"};

// -g3 keeps the macros as well: votcv turns #define NAME "text" into string constants.
std::vector<std::string> WithMacros(std::vector<std::string> debug) {
  debug.push_back("-g3");
  return debug;
}

// One row per switch the makefile's CFLAGS can hold; README.md explains each choice.
const std::vector<SwitchRow>& SwitchTable() {
  static const std::vector<SwitchRow> rows = {
      {"-O", {"-O2"}},
      {"-x", {}},
      {"-g", kDebug},
      {"-g2", kDebug},
      {"-g3", WithMacros(kDebug)},
      {"-g4", kDebug},
      {"-A", {"-Wall"}},
      {"-Zp1", {"-fpack-struct=1"}},
      {"-Zp2", {"-fpack-struct=2"}},
      {"-Zp4", {"-fpack-struct=4"}},
      {"-Zp8", {"-fpack-struct=8"}},
      {"-Zp16", {"-fpack-struct=16"}},
      {"-z", {"-save-temps=obj"}},
      {"-p6", {"-march=pentiumpro"}},
      {"-unused", {}},
      {"-ansic", {"-std=c89", "-pedantic"}},
  };
  return rows;
}

// "-I<dir>" or "-I" "<dir>": the value, advancing i past it; false when it is missing.
bool TakeValue(const std::vector<std::string>& args, size_t* i, size_t prefix, std::string* value) {
  if (args[*i].size() > prefix) {
    *value = args[*i].substr(prefix);
    return true;
  }
  if (*i + 1 >= args.size()) return false;
  *value = args[++*i];
  return true;
}

}  // namespace

std::string ParseCompileOptions(const std::vector<std::string>& args, CompileOptions* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.empty()) continue;
    if (a[0] != '-') {
      options->sources.push_back(a);
      continue;
    }
    if (a == "-c") {
      options->compile = true;
      continue;
    }
    if (a == "-M") {
      options->dependencies = true;
      continue;
    }
    if (a == "-S") {
      options->assembly_listing = true;
      continue;
    }
    std::string value;
    if (a.rfind("-Fo", 0) == 0) {
      if (!TakeValue(args, &i, 3, &value)) return "-Fo needs a file name";
      options->output = value;
      continue;
    }
    if (a.rfind("-I", 0) == 0 || a.rfind("-D", 0) == 0 || a.rfind("-U", 0) == 0) {
      if (!TakeValue(args, &i, 2, &value)) return a + " needs a value";
      options->preprocessor.push_back(a.substr(0, 2) + value);
      continue;
    }
    bool known = false;
    for (const auto& row : SwitchTable()) {
      if (a == row.name) {
        options->code.insert(options->code.end(), row.gcc.begin(), row.gcc.end());
        known = true;
        break;
      }
    }
    if (!known) return "unknown switch " + a;
  }
  return "";
}

std::vector<std::string> BaseGccOptions() {
  return {"-fdiagnostics-plain-output", "-fno-show-column", "-D__USE_MINGW_ANSI_STDIO=0"};
}

std::string DefaultOutputName(const std::string& source, const std::string& extension) {
  return std::filesystem::path(source).filename().replace_extension(extension).string();
}

}  // namespace mirel::votsys
