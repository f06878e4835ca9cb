/*
 * Parses the votlnk command line into LinkOptions, locates library files and picks the output name
 * when -o is missing. ParseLinkOptions stops at the first bad argument and returns its message.
 * Arguments not starting with '-' are inputs, kept in their order.
 */
#include "votsys/core/link_options.h"

#include "votsys/core/compile_options.h"

#include <filesystem>

namespace mirel::votsys {

std::string ParseLinkOptions(const std::vector<std::string>& args, LinkOptions* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Empty arguments are ignored.
    if (a.empty()) continue;
    if (a[0] != '-') {
      options->inputs.push_back(a);
      continue;
    }
    if (a == "-s") {
      options->strip = true;
    } else if (a == "-dll") {
      options->dll = true;
    } else if (a == "-nounderscores") {
      options->no_underscores = true;
    } else if (a == "-g") {
      // The symbol table and debug sections are kept anyway unless -s is given.
    } else if (a == "-entry" || a == "-subsystem" || a == "-map" || a == "-o") {
      // A value switch as the last argument is an error; its value is consumed by advancing i, and
      // a repeated switch overwrites the earlier value.
      if (i + 1 >= args.size()) return a + " needs a value";
      const std::string& value = args[++i];
      if (a == "-entry") options->entry = value;
      if (a == "-map") options->map_file = value;
      if (a == "-o") options->output = value;
      if (a == "-subsystem") {
        if (value != "console" && value != "windows")
          return "-subsystem must be console or windows, not " + value;
        options->subsystem = value;
      }
    } else {
      return "unknown switch " + a;
    }
  }
  return "";
}

std::string FindLibrary(const std::string& name, const std::string& lib_dir) {
  std::error_code error;
  // The name is tried as given first, then in lib_dir; the error_code keeps a failing check from
  // throwing, so it counts as not found.
  if (std::filesystem::is_regular_file(name, error)) return name;
  std::string in_root = (std::filesystem::path(lib_dir) / name).string();
  if (std::filesystem::is_regular_file(in_root, error)) return in_root;
  return "";
}

std::string DefaultLinkOutput(const LinkOptions& options) {
  const char* extension = options.dll ? ".dll" : ".exe";
  for (const auto& input : options.inputs) {
    std::string ext = std::filesystem::path(input).extension().string();
    // Only the first .obj or .o input counts, compared case-sensitively, e.g. "lib.a main.o" uses
    // "main.o"; with none the name is "a.exe" or "a.dll".
    if (ext == ".obj" || ext == ".o") return DefaultOutputName(input, extension);
  }
  return std::string("a") + extension;
}

}  // namespace mirel::votsys
