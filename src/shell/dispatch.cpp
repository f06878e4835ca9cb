#include "shell/dispatch.h"

namespace mirel {

CommandId TranslateDebugKey(CommandId id) {
  if (id < 1000 || id > 1012) return id;
  for (const auto& row : DebugKeyTable())
    if (row.key == id - 888) return row.command;
  return id;
}

int CommandDispatcher::DispatchCommand(const DispatchState& state, std::uint32_t command,
                                       std::intptr_t arg) {
  CommandId id = static_cast<CommandId>(command & 0xFFFF);
  if (state.debugging) id = TranslateDebugKey(id);

  if (state.toolActive && IsToolForwarded(id) && hooks_.sendToTool) return hooks_.sendToTool(id, arg);

  last_ = {id, arg};

  // Commands that need a document do nothing without one; opening a named file and opening
  // the project's files are the two ways out of that state.
  if (!state.hasDocument && id != 1117) {
    const KeyBinding* row = keys_.FindCommand(id);
    if (row && row->withoutDocument == 0 && id != 1276) return 0;
  }

  if (parts_.Run(host_, id, arg)) return 0;
  if (own_.Run(host_, id, arg)) return 0;

  if (!state.debugging && id >= 3500 && id < 3600) {
    if (hooks_.selectWindow) hooks_.selectWindow(id - 3500);
    return 0;
  }
  if (state.debugging && id >= 400 && id < 400 + state.moduleCount) {
    if (hooks_.openModule) hooks_.openModule(id - 400);
    return 0;
  }
  return hooks_.defaultFrame ? hooks_.defaultFrame(id, arg) : 1;
}

}  // namespace mirel
