/*
 * Builds the status-line hint for a menu item: a utility id asks the callback for its command
 * line, and any other id reads message id + 7000, so 1103 reads message 8103.
 */
#include "shell/menu_hint.h"

#include "shell/catalogue.h"

namespace mirel {

std::string MenuHint(CommandId id,
                     const std::function<std::optional<UtilityCommandLine>(CommandId)>& utility) {
  if (id >= 1300 && id <= 1311) {
    auto line = utility ? utility(id) : std::nullopt;
    return line ? FormatText(405, line->program.c_str(), line->arguments.c_str()) : std::string();
  }
  const char* hint = Text(id + 7000u);
  return *hint ? Format("%s.", hint) : std::string();
}

}  // namespace mirel
