#pragma once
// Starting other programs without a shell: the arguments go to the program as they are.
#include <string>
#include <vector>

namespace mirel {

// Runs a program to its end; its exit status, or -1 when it could not be started.
int RunAndWait(const std::vector<std::string>& argv);
// Starts a program in dir ("" = the current directory) and lets it run on its own.
bool StartProgram(const std::vector<std::string>& argv, const std::string& dir);

}  // namespace mirel
