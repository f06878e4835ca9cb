#pragma once
// The commands the dispatch handles itself, registered by subject.
namespace mirel {

class Application;

void RegisterFileCommands(Application& app);
void RegisterProgramCommands(Application& app);
void RegisterHelpCommands(Application& app);

}  // namespace mirel
