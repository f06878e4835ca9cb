#pragma once
// The switches of the vot compiler driver and the gcc options they stand for. indexgen reads
// the same switches for its preprocessor runs.
#include <string>
#include <vector>

namespace mirel::votsys {

struct CompileOptions {
  bool compile = false;                   // -c
  bool dependencies = false;              // -M
  bool assembly_listing = false;          // -S: also write <object>.asm
  std::string output;                     // -Fo<file>
  std::vector<std::string> sources;
  std::vector<std::string> preprocessor;  // gcc -I, -D, -U, in the order given
  std::vector<std::string> code;          // gcc options for code, debug info and warnings
};

// Reads the switches; returns a message naming the bad argument, or "" when all were understood.
std::string ParseCompileOptions(const std::vector<std::string>& args, CompileOptions* options);

// Options every gcc run of the driver gets: diagnostics one per line without source excerpts or
// columns, and printf and friends taken from msvcrt.dll as a Win32 C compiler of this kind does.
std::vector<std::string> BaseGccOptions();

// "x.c" -> "x.obj": the base name with its extension replaced, in the current directory.
std::string DefaultOutputName(const std::string& source, const std::string& extension);

}  // namespace mirel::votsys
