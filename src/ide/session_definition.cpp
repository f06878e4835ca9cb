/*
 * Creates the definition commands from the session's parts, registers the definition search and
 * #ifdef commands, and tells the application whether the active MDI child is one of their windows.
 */
#include "ide/definition_commands.h"
#include "ide/session.h"

namespace mirel {

void Session::ConnectDefinitions() {
  definitions_ = std::make_unique<DefinitionCommands>(
      DefinitionCommands::Parts{editor_, languageSupport_, languages_, projects_, build_, *app_});
  CommandTable& commands = app_->Dispatcher().Commands();
  commands.Register(1158, [this](CommandId, std::intptr_t arg) { definitions_->Search(static_cast<long>(arg)); });
  commands.Register(1147, [this](CommandId, std::intptr_t) { definitions_->ShowIfdefs(); });
  app_->Hooks().textWindowActive = [this] { return definitions_->Displays().Of(app_->Mdi().Active()) != nullptr; };
}

bool Session::CloseDefinitionWindow(ChildId window) {
  // false when ConnectDefinitions has not run yet.
  return definitions_ && definitions_->Displays().Close(window);
}

}  // namespace mirel
