#pragma once
// Turns a command id into a call of the Part that owns it.
#include <cstdint>
#include <functional>

#include "platform/host.h"
#include "shell/command_table.h"
#include "shell/key_bindings.h"

namespace mirel {

// What the dispatch reads of the application when a command arrives.
struct DispatchState {
  bool debugging = false;     // a debug session runs
  bool toolActive = false;    // the resource tool window is the active MDI child
  bool hasDocument = false;   // a document is active
  int moduleCount = 0;        // modules of the debuggee (the "Modules" menu)
};

// Where commands go that no table row takes.
struct DispatchHooks {
  // The resource tool window's answer to a forwarded command.
  std::function<int(CommandId id, std::intptr_t arg)> sendToTool;
  // Ids 3500 to 3599: the entry of the window list with that index.
  std::function<void(int index)> selectWindow;
  // Ids 400 and up during a debug session: the source of that module.
  std::function<void(int index)> openModule;
  // Default MDI frame handling; its result is the dispatch's result.
  std::function<int(CommandId id, std::intptr_t arg)> defaultFrame;
};

struct LastCommand {
  CommandId id = 0;
  std::intptr_t arg = 0;
};

class CommandDispatcher {
 public:
  CommandDispatcher(Host& host, const KeyBindingTable& keys)
      : host_(host), keys_(keys), parts_(CommandTable::Parts()), own_(CommandTable::DispatchOwn()) {}

  // Rows of the Parts, and the rows the dispatch handles itself.
  CommandTable& Parts() { return parts_; }
  CommandTable& Own() { return own_; }
  DispatchHooks& Hooks() { return hooks_; }

  // The command id is the low 16 bits of command. Returns 0 when the command was handled.
  int DispatchCommand(const DispatchState& state, std::uint32_t command, std::intptr_t arg);

  const LastCommand& Last() const { return last_; }

 private:
  Host& host_;
  const KeyBindingTable& keys_;
  CommandTable parts_;
  CommandTable own_;
  DispatchHooks hooks_;
  LastCommand last_;
};

// While debugging, the accelerator ids of F1 to F13 (1000 to 1012) become the command of the
// DebugKeyTable row whose key is id minus 888; other ids are returned unchanged.
CommandId TranslateDebugKey(CommandId id);

}  // namespace mirel
