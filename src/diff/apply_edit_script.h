#pragma once
// Applies an edit script whose inserted lines stand as they are (patch scripts, "mirelc diff"):
// it ends at a command position holding "@" or at its end.
#include <string>
#include <string_view>

namespace mirel {

struct ApplyOutcome {
  unsigned message = 0;  // 0, or the catalogue id of the failure (108, 126, 128, 72)
  char letter = 0;       // 72: the unknown command letter
  size_t scriptEnd = 0;  // where reading stopped: past the "@", or the script's size
  bool ok() const { return message == 0; }
};

// Writes the result to output; on failure output holds what was made so far.
ApplyOutcome ApplyEditScript(std::string_view script, std::string_view input, std::string& output);

}  // namespace mirel
