#pragma once
// The command line of the program: options, the project to open, the process to debug, and
// the files to open.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "shell/session_flags.h"

namespace mirel {

struct CommandWord {
  std::string text;   // without the quotes
  bool quoted = false;
};

// Words split at blanks and tabs; a word in double quotes may hold blanks.
std::vector<CommandWord> SplitCommandLine(std::string_view line);
// "/x" or "-x" with one letter, optionally followed by digits ("/p1234").
bool IsOptionWord(const CommandWord& word);
// The arguments of main() as one line: words with blanks or tabs are put in double quotes.
std::string JoinArguments(int argc, const char* const* argv);

// True when the line has the word "/w" (or "-w"): no splash, no reopening, no saving at exit.
bool HasQuietOption(std::string_view line);

struct StartRequest {
  std::optional<std::string> project;  // given by "/prj:"
  std::optional<long> processId;       // "p" or "d": attach the debugger
  std::optional<long> event;           // "e": signalled once attached
};

// Runs before any window exists. Only whole words are options (a path such as "/d1/x.c" is a
// file name, not a process id). "/prj:" takes the rest of the line as the project name and
// empties the line so that no file is opened from it.
StartRequest PreScanCommandLine(std::string& line, SessionFlags& flags);

struct FileArgumentHooks {
  std::function<bool(const std::string& path)> isOpen;
  // Opens a document; false when it could not be opened (the open command has said why).
  std::function<bool(const std::string& path)> open;
  // The first file is an executable: debug it with this argument line.
  std::function<void(const std::string& path, const std::string& arguments)> debugExecutable;
  std::function<std::string()> currentDirectory;
  std::function<bool(const std::string& dir)> changeDirectory;
  // Relative names are the user's, typed where the program was started: they never name a file
  // in the directory the last session left current.
  std::string startDirectory;
};

// Matches of a file name or wildcard pattern (relative names against dir), sorted; a name
// without wildcards matches itself when it exists.
std::vector<std::string> ExpandFileArgument(const std::string& word, const std::string& dir);

// Opens the files named on the line; returns the number of documents opened. Words that match
// nothing are reported with message 4069. More than 3 documents turn the files bar on.
int OpenCommandLineFiles(Host& host, std::string_view line, SessionFlags& flags,
                         const FileArgumentHooks& hooks);

}  // namespace mirel
