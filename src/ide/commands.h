#pragma once
// The commands the dispatch handles itself, registered by subject.
#include <string>

namespace mirel {

class Application;

// Runs a program with its arguments in dir: a console program in the console window (through
// the emulator runner) when the front end has one, else through the console runner; any other
// program on its own.
void RunProgram(Application& app, const std::string& program, const std::string& arguments,
                const std::string& dir);

void RegisterFileCommands(Application& app);
void RegisterProgramCommands(Application& app);
void RegisterHelpCommands(Application& app);

}  // namespace mirel
