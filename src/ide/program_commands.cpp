// Execute and the user's utilities: console programs run through the console runner.
#include "ide/application.h"
#include "ide/commands.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/command_line.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// Returns the first utility with this id, or nullptr when none has it.
const Utility* FindUtility(Application& app, CommandId id) {
  for (const auto& u : app.State().settings.utilities)
    if (u.id == id) return &u;
  return nullptr;
}

}  // namespace

// A program counts as a console program only when exscan answers 0. A console program is then
// wrapped by votrun when the runInConsole hook exists, or conrun when it does not. Example: "cc"
// with arguments "-v x.c" and the hook present gives {bin/votrun, cc, -v, x.c} to runInConsole.
// Other programs go to the start hook without a wrapper.
void RunProgram(Application& app, const std::string& program, const std::string& arguments,
                const std::string& dir) {
  const std::string bin = JoinPath(app.State().compilerRoot, "bin");
  // The inspector answers 0 for a console program.
  bool console = app.Hooks().runAndWait({JoinPath(bin, "exscan"), "/isdos", program}) == 0;
  std::vector<std::string> argv;
  if (console) argv.push_back(JoinPath(bin, app.Hooks().runInConsole ? "votrun" : "conrun"));
  argv.push_back(program);
  for (const auto& word : SplitCommandLine(arguments)) argv.push_back(word.text);
  const bool started = console && app.Hooks().runInConsole ? app.Hooks().runInConsole(argv, dir, program)
                                                           : app.Hooks().start(argv, dir);
  if (!started) ErrorBox(app.GetHost(), Format("Impossible to start %s", program.c_str()));
}

namespace {

// Cancelling any prompt, or giving an empty program, stops. Empty arguments are allowed, and the
// directory defaults to the current one.
void Execute(Application& app) {
  Host& host = app.GetHost();
  auto program = host.AskText("Execute", "Program", "");
  if (!program || program->empty()) return;
  auto arguments = host.AskText("Execute", "Arguments", "");
  if (!arguments) return;
  auto dir = host.AskText("Execute", "Working directory", app.State().currentDir);
  if (!dir) return;
  RunProgram(app, *program, *arguments, *dir);
}

// Macros in the program, the arguments and the start directory are expanded when the hook exists;
// otherwise they are used as they stand.
void RunUtility(Application& app, const Utility& u) {
  auto expand = [&](const std::string& s) {
    return app.Hooks().expandMacros ? app.Hooks().expandMacros(s) : s;
  };
  RunProgram(app, expand(u.program), expand(u.arguments), expand(u.startDir));
}

}  // namespace

void RegisterProgramCommands(Application& app) {
  app.Dispatcher().Own().Register(1124, [&app](CommandId, std::intptr_t) { Execute(app); });
  // Ids 1300 through 1312 look up their utility when run, so changed settings take effect without
  // registering again. An id with no utility is reported through its row in the own table.
  for (CommandId id = 1300; id <= 1312; ++id) {
    app.Dispatcher().Own().Register(id, [&app](CommandId got, std::intptr_t) {
      if (const Utility* u = FindUtility(app, got))
        RunUtility(app, *u);
      else
        ReportNotAvailable(app.GetHost(), *app.Dispatcher().Own().Find(got));
    });
  }
  // 1301 to 1304 are also the documentation entries of the help menu, and that table is searched
  // first: a utility given one of these ids still runs.
  for (CommandId id = 1301; id <= 1304; ++id) {
    // The same lookup, but an id with no utility is reported through its row in the commands
    // table.
    app.Dispatcher().Commands().Register(id, [&app](CommandId got, std::intptr_t) {
      if (const Utility* u = FindUtility(app, got))
        RunUtility(app, *u);
      else
        ReportNotAvailable(app.GetHost(), *app.Dispatcher().Commands().Find(got));
    });
  }
}

}  // namespace mirel
