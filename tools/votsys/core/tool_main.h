#pragma once
// What every program of the compiler system does first: answer --help and report bad arguments
// the same way.
#include <string>
#include <vector>

namespace mirel::votsys {

inline constexpr int kBadArguments = 2;

// The arguments after the program name.
std::vector<std::string> Arguments(int argc, char** argv);

// True when the only argument asks for help (--help, -h, -?, /?): the usage has been printed.
bool PrintedHelp(const std::vector<std::string>& args, const char* usage);

// "<tool>: <message>" and the usage hint on the error output; returns kBadArguments.
int BadArguments(const char* tool, const std::string& message);

}  // namespace mirel::votsys
