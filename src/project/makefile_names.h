#pragma once
// The names and switches a makefile is written with.
#include <string>
#include <vector>

#include "project/project_record.h"

namespace mirel {

// text as one word for make and for the shell that runs its commands: each blank escaped with a
// backslash (make takes quotes as part of a name).
std::string MakeWord(const std::string& text);
// The base name, lower-cased.
std::string LowerBaseName(const std::string& file);
// The base name, lower-cased, with its last extension replaced by ext (ext appended when there
// is none), as one make word.
std::string DerivedName(const std::string& file, const char* ext);
inline std::string ObjectName(const std::string& file) { return DerivedName(file, ".obj"); }
// A name without "/" is taken in SourcesDir; as one make word; its case is kept.
std::string SourcePath(const ProjectRecord& project, const std::string& file);
// The base name with "." and blanks made "_", upper-cased: main.c gives MAIN_C.
std::string DependencyVariable(const std::string& file);
// What follows the first "." of the base name ("" when there is none).
std::string RuleExtension(const std::string& file);

// The ";"-separated include directories, empty ones left out.
std::vector<std::string> IncludeDirectories(const std::string& includes);
// "-I<dir> " for each include directory.
std::string IncludeSwitches(const std::string& includes);
// CFLAGS: the include directories, the defines and the switches of CompilerFlags.
std::string CompilerSwitches(const ProjectRecord& project);
// FFLAGS: " -<letter>" for each bit of FortranFlags.
std::string FortranSwitches(int fortranFlags);

}  // namespace mirel
