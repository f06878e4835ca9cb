/*
 * Wraps the line engine as an EditScriptMaker: -1 when it fails, 0 for an empty script, 1
 * otherwise, with script set on success.
 */
#include "cms/diff_maker.h"

#include "diff/edit_script.h"
#include "diff/text_lines.h"

namespace mirel {

EditScriptMaker DifferenceEngineMaker() {
  return [](std::string_view from, std::string_view to, std::string& script) {
    auto made = EditScript(SplitLines(from), SplitLines(to));
    if (!made) return -1;
    script = std::move(*made);
    return script.empty() ? 0 : 1;
  };
}

}  // namespace mirel
