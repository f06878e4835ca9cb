#pragma once
// The names and switches a makefile is written with.
#include <string>
#include <string_view>
#include <vector>

#include "project/project_record.h"

namespace mirel {

// text as one word for make and for the shell that runs its commands: "$" doubled so that make
// expands nothing, and "$", blanks and whatever else the shell reads as syntax escaped with a
// backslash (make takes quotes as part of a name). A name with such characters may not be found
// by make, but nothing in it is run.
std::string MakeWord(std::string_view text);
// Text of several words (split as a command line is, double quotes grouping), each a MakeWord.
std::string MakeWords(std::string_view text);
// A command the user gave for make to run: "$" doubled, so that make hands it to the shell as
// it was typed.
std::string MakeCommand(std::string_view text);
// No line break: a makefile line cannot hold one.
bool FitsOnOneLine(std::string_view text);
// How a switch is written: MakeWord in a makefile, QuoteCommandArgument in a command line.
using WordQuote = std::string (*)(std::string_view);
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
std::string IncludeSwitches(const std::string& includes, WordQuote quote = MakeWord);
// CFLAGS: the include directories, the defines and the switches of CompilerFlags.
std::string CompilerSwitches(const ProjectRecord& project, WordQuote quote = MakeWord);
// FFLAGS: " -<letter>" for each bit of FortranFlags.
std::string FortranSwitches(int fortranFlags);

}  // namespace mirel
