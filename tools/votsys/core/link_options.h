#pragma once
// The switches of the votlnk linker and how its inputs are found.
#include <string>
#include <vector>

namespace mirel::votsys {

struct LinkOptions {
  bool strip = false;          // -s: no symbol table, no debug sections
  bool dll = false;            // -dll
  std::string entry;           // -entry <name>: the DLL entry function (default LibMain)
  std::string subsystem;       // -subsystem console|windows
  std::string map_file;        // -map <file>
  bool no_underscores = false; // -nounderscores
  std::string output;          // -o <file>
  std::vector<std::string> inputs;  // objects, resources, libraries and .def files in order
};

// Reads the switches; returns a message naming the bad argument, or "" when all were understood.
std::string ParseLinkOptions(const std::vector<std::string>& args, LinkOptions* options);

// A library as named on the command line: the file itself when it exists, else the file of
// that name in lib_dir; "" when neither exists.
std::string FindLibrary(const std::string& name, const std::string& lib_dir);

// The output when -o is missing: the first object's base name with ".exe" or ".dll".
std::string DefaultLinkOutput(const LinkOptions& options);

}  // namespace mirel::votsys
