#pragma once
// The line shown in the status line while a menu item is selected.
#include <functional>
#include <optional>
#include <string>

#include "shell/command_table.h"

namespace mirel {

struct UtilityCommandLine {
  std::string program;
  std::string arguments;
};

// Message id + 7000 as "%s."; for a utility (1300 to 1311) message 405 with its program and
// arguments. Empty when there is nothing to say (the status line is then cleared).
std::string MenuHint(CommandId id,
                     const std::function<std::optional<UtilityCommandLine>(CommandId)>& utility);

}  // namespace mirel
